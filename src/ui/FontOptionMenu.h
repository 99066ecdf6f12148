#pragma once

#include "settings/ClockFontOption.h"

#include <QComboBox>

class FontMenuModel;

// The font menu of the clock and of the timers: the system font ("System (Bold)") and every installed
// family once, each item drawn in its own font where that font draws its name readably. The families are
// read afresh each time the menu opens; only the items the open menu shows load their fonts, so the menu's
// memory does not grow with the number of families installed. A family that is not installed marks no
// item, and the closed menu then shows its name.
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
    FontMenuModel* items;
};
