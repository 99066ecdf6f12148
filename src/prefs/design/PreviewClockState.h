#pragma once

#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"
#include "ui/StateStore.h"

#include <QColor>
#include <QString>
#include <optional>

struct DesignValues;
struct Settings;

// The clock that the standalone Layout and Transparency panes draw in their previews, as values of the
// pane's store. A load changes only what the settings hold: a colour or format that is not stored keeps
// what the pane shows.
struct PreviewClockState {
    explicit PreviewClockState(StateStore& store);

    void load(const Settings& settings, const DesignValues& values);
    // The time now in the format, or nothing while no clock shows: the pane runs no clock of its own, so
    // the text is the time of the latest change.
    QString clockText() const;

    StateStore::Value<ClockFormat> clockFormat;
    // Whether the items beside the pointer show a clock, so the preview shows one where they do.
    StateStore::Value<bool> showClock;
    // None: the palette's text colour.
    StateStore::Value<std::optional<QColor>> clockColor;
    StateStore::Value<QColor> clockGlowColor;
    StateStore::Value<ClockFontOption> clockFontOption;
};
