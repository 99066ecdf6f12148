/*
 * Runs a function with standard error captured and shortens the log lines found there.
 */
#include "common/CapturedLog.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

QStringList capturedLog(const std::function<void()>& fn) {
    testing::internal::CaptureStderr();
    fn();
    const QString output = QString::fromStdString(testing::internal::GetCapturedStderr());
    static const QRegularExpression entry(QStringLiteral("^\\S+ \\[[^:\\]]+:([^\\]]+)\\] (\\w+): (.*)$"));
    QStringList lines;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = entry.match(line);
        // "12:00 [a.b:tray] info: Ready" becomes "tray info: Ready"; a line of another shape is
        // kept whole.
        lines.append(match.hasMatch() ? match.captured(1) + ' ' + match.captured(2) + ": " + match.captured(3)
                                      : line);
    }
    return lines;
}
