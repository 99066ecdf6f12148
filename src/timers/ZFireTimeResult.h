#pragma once

// What a Clock timer's fire-time archive holds: the date a running timer goes off, or the time left on
// a paused one.
struct ZFireTimeResult {
    enum class Kind { absoluteFireDate, remainingInterval };
    Kind kind;
    // absoluteFireDate: seconds since 1970-01-01 00:00:00 UTC; remainingInterval: seconds left.
    double seconds;

    static ZFireTimeResult absoluteFireDate(double secondsSince1970) {
        return {Kind::absoluteFireDate, secondsSince1970};
    }
    static ZFireTimeResult remainingInterval(double seconds) { return {Kind::remainingInterval, seconds}; }

    bool operator==(const ZFireTimeResult&) const = default;
};
