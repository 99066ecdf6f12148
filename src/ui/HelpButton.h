#pragma once

#include "ui/SymbolButton.h"

// A question mark in a circle that exists for its help text: a tool tip on hover, and a small popup under
// the button when it is clicked or, with the keyboard focus on it, when Space or Return is pressed;
// assistive technology reads the text as its description.
class HelpButton : public SymbolButton {
    Q_OBJECT
public:
    explicit HelpButton(const QString& toolTip, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showHelp();
};
