#pragma once

#include <functional>

// Runs the event loop until the condition holds or the time is up; false when it timed out. The time is
// what a quiet machine needs; it is stretched for a loaded one (stretchedDeadline), and a condition that
// holds ends the wait at once, so the stretch costs a passing run nothing.
bool waitUntil(const std::function<bool()>& done, int quietMs = 5000);
// A deadline meant for a quiet machine, stretched for a loaded one. QUILLMERE_TEST_DEADLINE_SCALE sets the
// factor (at least 1; 4 unless set).
int stretchedDeadline(int quietMs);
// True when the condition never holds during the whole of ms, letting the event loop run: for what must
// not happen. Not stretched, as it always takes the whole time.
bool staysFalseFor(const std::function<bool()>& check, int ms);
// Gives late, unexpected reports time to arrive.
void runEventLoopFor(int ms);
