#pragma once

#include <QString>

// Text from outside (an application's name, a name from a file) as it may appear in a log line:
// backslashes, control characters and line separators are written as escapes, so that the text can
// neither break its line nor forge another.
QString printableText(const QString& text);
