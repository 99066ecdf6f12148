#pragma once

#include "ui/SymbolButton.h"

// A question mark in a circle that exists for its tool tip, which assistive technology reads as its
// description; pressing it does nothing.
class HelpButton : public SymbolButton {
    Q_OBJECT
public:
    explicit HelpButton(const QString& toolTip, QWidget* parent = nullptr);
};
