#pragma once

#include "prefs/PrefsPane.h"
#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"
#include "ui/StateStore.h"

#include <QColor>
#include <vector>

class ClockFormatMenu;
class ClockPreviewText;
class ColorWell;
class FontOptionMenu;
class FormRow;
class QCheckBox;

// The Clock pane: whether the clock travels with the pointer, and its format, font, fill and outline, with
// a preview of the clock as it will look. Every change of a value is stored, applied and announced at once
// by its writer; so is every value a load changes.
class PrefsClockView : public PrefsPane {
    Q_OBJECT
public:
    static constexpr int preferredWidth = 520, preferredHeight = 400;
    static constexpr int formContentWidth = 360;
    static constexpr double previewFontSize = 40;

    explicit PrefsClockView(QWidget* parent = nullptr);
    ~PrefsClockView() override;

    // Fills the values from the stored settings and gives the items beside the pointer their clock size.
    void loadSettings();
    void paneWillAppear() override;
    // What it asks for; the window gives it the panel's width and scrolls it when it is taller.
    QSize sizeHint() const override;

    // The writers. Switching on while the format is off chooses the short time first.
    void saveClockEnabled(bool enabled);
    static void saveClockFormat(ClockFormat format);
    static void saveClockFont(const ClockFontOption& option);
    static void saveFillColor(const QColor& color);
    static void saveOutlineColor(const QColor& color);

    bool showsClockPreview() const;

    QCheckBox* enableSwitch() const { return enableBox; }
    ClockFormatMenu* formatMenu() const { return formats; }
    FontOptionMenu* fontMenu() const { return fonts; }
    ColorWell* fillWell() const { return fill; }
    ColorWell* outlineWell() const { return outline; }
    ClockPreviewText* preview() const { return previewCard; }
    // The four rows that follow the switch.
    const std::vector<FormRow*>& clockRows() const { return rows; }

private:
    void attachHandlers();
    void mirror();

    StateStore store;
    StateStore::Value<bool> clockEnabled = store.value(false);
    StateStore::Value<ClockFormat> clockFormatSelection = store.value(ClockFormat::off);
    StateStore::Value<QColor> sharedFillColor = store.value(QColor(Qt::black));
    StateStore::Value<QColor> sharedOutlineColor = store.value(QColor(Qt::white));
    StateStore::Value<ClockFontOption> clockFontOption = store.value(ClockFontOption());
    std::vector<StateStore::Handler> handlers;

    QCheckBox* enableBox = nullptr;
    ClockFormatMenu* formats = nullptr;
    FontOptionMenu* fonts = nullptr;
    ColorWell* fill = nullptr;
    ColorWell* outline = nullptr;
    ClockPreviewText* previewCard = nullptr;
    std::vector<FormRow*> rows;
};
