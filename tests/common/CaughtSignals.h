#pragma once

#include <QtGlobal>

// True once the process handles the signal itself (its caught-signals mask in /proc): from then on the
// signal asks it to quit rather than ending it at once.
bool catchesSignal(qint64 processId, int signalNumber);
