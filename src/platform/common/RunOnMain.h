#pragma once

#include <functional>

// Queues fn to run on the main thread's event loop, after the current event has been handled.
void runOnMain(std::function<void()> fn);
