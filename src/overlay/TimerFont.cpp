#include "overlay/TimerFont.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

namespace {

// Same rule as every other size from the settings: anything unusable draws at one pixel.
int pixelSize(double size) {
    if (!std::isfinite(size) || size < 1) return 1;
    return qRound(std::min(size, 4096.0));
}

} // namespace

QFont timerFont(const std::optional<QString>& family, double size) {
    if (family && !family->isEmpty() && QFontDatabase::families().contains(*family)) {
        QFont font(*family);
        font.setPixelSize(pixelSize(size));
        return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize(size));
    font.setBold(true);
    return font;
}
