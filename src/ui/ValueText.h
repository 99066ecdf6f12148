#pragma once

// The whole number a control shows beside its slider.
class ValueText {
public:
    // value with its fraction dropped, within the range of a 64-bit integer; one that is not finite gives
    // the fallback's number.
    static long long truncated(double value, double fallback);
};
