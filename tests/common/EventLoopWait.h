#pragma once

#include <functional>

// Runs the event loop until the condition holds or the time is up; false when it timed out.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Gives late, unexpected reports time to arrive.
void runEventLoopFor(int ms);
