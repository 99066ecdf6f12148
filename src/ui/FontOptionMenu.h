#pragma once

#include "settings/ClockFontOption.h"

#include <QComboBox>

// The font menu of the clock and of the timers: the system font ("System (Bold)") and every installed
// family, each item drawn in its own font. The families are read afresh each time the menu opens. A
// family that is not installed marks no item, and the closed menu then shows its name.
class FontOptionMenu : public QComboBox {
    Q_OBJECT
public:
    static const QString systemTitle;

    explicit FontOptionMenu(QWidget* parent = nullptr);

    const ClockFontOption& option() const { return shown; }
    // Shows the option; says nothing.
    void setOption(const ClockFontOption& option);
    static QString title(const ClockFontOption& option);

    void showPopup() override;

signals:
    // The user chose the option's item.
    void optionChosen(const ClockFontOption& option);

private:
    void fill();

    ClockFontOption shown;
    QList<ClockFontOption> options;
};
