#pragma once

#include <QString>

// A fraction as a percentage for a label. A value that is not a number reads 0 %, and one beyond the
// range of an integer is clamped to it first, so a hand-edited setting never prints a runaway number.
class PercentText {
public:
    // Rounded as printf's "%.0f%%" rounds: 1.0 reads "100%".
    static QString rounded(double fraction);
};
