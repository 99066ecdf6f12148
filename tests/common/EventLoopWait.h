#pragma once

#include <functional>

// Runs the event loop until the condition holds or the time is up; false when it timed out.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// A deadline meant for a quiet machine, stretched for a loaded one: a condition that holds returns as soon
// as it holds, so a long deadline costs nothing in a passing run. QUILLMERE_TEST_DEADLINE_SCALE sets the
// factor (at least 1; 4 unless set).
int stretchedDeadline(int quietMs);
// Gives late, unexpected reports time to arrive.
void runEventLoopFor(int ms);
