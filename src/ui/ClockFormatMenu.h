#pragma once

#include "settings/Enumerations.h"

#include <QComboBox>
#include <array>
#include <optional>

// The clock format menu of the Clock pane and of setup's clock step: nine formats in three groups (times,
// dates, date with time), each item labelled with the current moment in its format. The labels are made
// again each time the menu opens. A format without an item (off, the long date with time) marks no item,
// and the closed menu then shows that format's own text.
class ClockFormatMenu : public QComboBox {
    Q_OBJECT
public:
    // The entries in menu order; none stands for a separator.
    static constexpr std::array<std::optional<ClockFormat>, 11> entries{
        ClockFormat::timeShort,   ClockFormat::timeMedium,    ClockFormat::timeLong,      std::nullopt,
        ClockFormat::dateShort,   ClockFormat::dateMedium,    ClockFormat::dateLong,      std::nullopt,
        ClockFormat::weekdayTime, ClockFormat::timeDateShort, ClockFormat::timeDateMedium};

    explicit ClockFormatMenu(QWidget* parent = nullptr);

    ClockFormat format() const { return shown; }
    // Shows the format; says nothing.
    void setFormat(ClockFormat format);
    // The label of each entry for the current moment; a separator's is empty.
    void relabel();

    void showPopup() override;

signals:
    // The user chose the format's item.
    void formatChosen(ClockFormat format);

private:
    ClockFormat shown = ClockFormat::timeShort;
};
