#pragma once

// Where a timer stands. "No state known" is the absence of a value, never a fifth case.
enum class TimerState { running, paused, fired, dismissed };
