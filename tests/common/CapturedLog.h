#pragma once

#include <QStringList>
#include <functional>

// The log lines written while fn runs, as "<category> <level>: <message>" without time stamp and subsystem.
QStringList capturedLog(const std::function<void()>& fn);
