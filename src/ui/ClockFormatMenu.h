#pragma once

#include "platform/common/WallClockAlarm.h"
#include "settings/Enumerations.h"

#include <QComboBox>
#include <array>
#include <memory>
#include <optional>

// The clock format menu of the Clock pane and of setup's clock step: nine formats in three groups (times,
// dates, date with time), each item labelled with the current moment in its format. The labels are made
// again when the menu is shown or opened and at the start of each second while it is on screen, so that
// the closed menu keeps pace with a clock beside it. A format without an item (off, the long date with
// time) marks no item, and the closed menu then shows that format's own text.
class ClockFormatMenu : public QComboBox {
    Q_OBJECT
public:
    // The entries in menu order; none stands for a separator.
    static constexpr std::array<std::optional<ClockFormat>, 11> entries{
        ClockFormat::timeShort,   ClockFormat::timeMedium,    ClockFormat::timeLong,      std::nullopt,
        ClockFormat::dateShort,   ClockFormat::dateMedium,    ClockFormat::dateLong,      std::nullopt,
        ClockFormat::weekdayTime, ClockFormat::timeDateShort, ClockFormat::timeDateMedium};

    // wallClock: the moment shown and its tick; the system's when none is given.
    explicit ClockFormatMenu(QWidget* parent = nullptr, std::unique_ptr<WallClockAlarm> wallClock = {});

    ClockFormat format() const { return shown; }
    // Shows the format; says nothing.
    void setFormat(ClockFormat format);
    // The label of each entry for the current moment; a separator's is empty.
    void relabel();

    void showPopup() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

signals:
    // The user chose the format's item.
    void formatChosen(ClockFormat format);

private:
    void tick();
    ClockFormat shown = ClockFormat::timeShort;
    std::unique_ptr<WallClockAlarm> wallClock;
};
