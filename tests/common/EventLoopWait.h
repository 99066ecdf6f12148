#pragma once

#include <functional>

// Where a wait was called from, filled in at the call when left out (std::source_location's part that
// clang 14, which the sanitizer build uses, lacks).
struct CallSite {
    CallSite(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
        : file(file)
        , line(line) {}
    const char* file;
    unsigned line;
};

// Runs the event loop until the condition holds or the time is up; false when it timed out, and then it says
// on standard error where it was called and how long it waited. The time is what a quiet machine needs; it
// is stretched for a loaded one (stretchedDeadline), and a condition that holds ends the wait at its next
// check, so the stretch costs a passing run nothing.
bool waitUntil(const std::function<bool()>& done, int quietMs = 5000, CallSite where = {});
// A deadline meant for a quiet machine, stretched for a loaded one: by a factor (at least 1; 4 unless
// QUILLMERE_TEST_DEADLINE_SCALE sets it), and again by the machine's load per core when that is over 1, as
// read at the call, though that second stretch takes no wait past two minutes.
int stretchedDeadline(int quietMs);
// True when the condition never holds during the whole of ms, letting the event loop run: for what must
// not happen. Not stretched, as it always takes the whole time.
bool staysFalseFor(const std::function<bool()>& check, int ms);
// Gives late, unexpected reports time to arrive.
void runEventLoopFor(int ms);
