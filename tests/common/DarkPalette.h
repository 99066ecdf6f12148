#pragma once

#include <QPalette>

// The palette Qt's GTK platform theme gives for Adwaita's dark variant, as a desktop in a dark theme
// hands it to the program.
QPalette adwaitaDarkPalette();

// Makes it the application's palette for one test and puts the previous one back afterwards.
class ScopedDarkPalette {
public:
    ScopedDarkPalette();
    ~ScopedDarkPalette();
    ScopedDarkPalette(const ScopedDarkPalette&) = delete;
    ScopedDarkPalette& operator=(const ScopedDarkPalette&) = delete;

private:
    QPalette before;
};
