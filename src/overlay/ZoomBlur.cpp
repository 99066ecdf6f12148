#include "overlay/ZoomBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Samples along a streak lie at most this many pixels of the smaller copy apart.
constexpr double sampleSpacing = 2;
constexpr int mostPasses = 6;
// Streaks stop short of the centre itself, where every sample would be the same pixel.
constexpr double longestStreak = 0.95;

// Two colour channels of a 0xAARRGGBB pixel at a time, in the 0x00ff00ff lanes.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weightOfB) {
    const std::uint32_t weightOfA = 256 - weightOfB;
    const std::uint32_t redBlue = ((a & 0xff00ff) * weightOfA + (b & 0xff00ff) * weightOfB) >> 8;
    const std::uint32_t alphaGreen = ((a >> 8) & 0xff00ff) * weightOfA + ((b >> 8) & 0xff00ff) * weightOfB;
    return (redBlue & 0xff00ff) | (alphaGreen & 0xff00ff00);
}

// Halfway between two pixels, channel by channel, rounding down or up; alternating passes keep the
// picture from drifting darker or lighter.
inline std::uint32_t halfway(std::uint32_t a, std::uint32_t b, bool roundUp) {
    const std::uint32_t half = ((a ^ b) & 0xfefefefe) >> 1;
    return roundUp ? (a | b) - half : (a & b) + half;
}

// target = the average of source and source scaled by `scale` about the centre.
void pass(const QImage& source, QImage& target, QPointF centre, double scale, bool roundUp) {
    const int width = source.width();
    const int height = source.height();
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(source.constBits());
    const qsizetype stride = source.bytesPerLine() / 4;
    // The sample for pixel x lies at centre + (x + 0.5 - centre) * scale, less half a pixel to reach
    // the grid of pixel corners; in 16.16 fixed point it grows by `step` per pixel.
    const double firstX = centre.x() + (0.5 - centre.x()) * scale - 0.5;
    const std::int64_t step = std::llround(scale * 65536);
    const std::int64_t first = std::llround(firstX * 65536);
    for (int y = 0; y < height; ++y) {
        const double sampleY = centre.y() + (y + 0.5 - centre.y()) * scale - 0.5;
        const double floorY = std::floor(sampleY);
        int top = int(floorY);
        auto weightY = std::uint32_t((sampleY - floorY) * 256);
        if (top < 0 || top >= height - 1) {
            top = std::clamp(top, 0, height - 1);
            weightY = 0;
        }
        const int bottom = std::min(top + 1, height - 1);
        const std::uint32_t* upper = pixels + top * stride;
        const std::uint32_t* lower = pixels + bottom * stride;
        const std::uint32_t* here = pixels + y * stride;
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        std::int64_t fixedX = first;
        for (int x = 0; x < width; ++x, fixedX += step) {
            int left = int(fixedX >> 16);
            std::uint32_t weightX = std::uint32_t(fixedX >> 8) & 0xff;
            if (left < 0) {
                left = 0;
                weightX = 0;
            } else if (left >= width - 1) {
                left = std::max(width - 2, 0);
                weightX = width > 1 ? 256 : 0;
            }
            const int right = std::min(left + 1, width - 1);
            const std::uint32_t sample = mix(mix(upper[left], upper[right], weightX),
                                             mix(lower[left], lower[right], weightX), weightY);
            out[x] = halfway(here[x], sample, roundUp);
        }
    }
}

// The farthest any pixel lies from the centre.
double reach(QSize size, QPointF centre) {
    const double dx = std::max(centre.x(), size.width() - centre.x());
    const double dy = std::max(centre.y(), size.height() - centre.y());
    return std::hypot(dx, dy);
}

} // namespace

int ZoomBlur::factorFor(QSize picture) {
    const double pixels = double(picture.width()) * picture.height();
    return std::max(1, int(std::ceil(std::sqrt(pixels / pixelBudget))));
}

void ZoomBlur::setSource(const QImage& picture) {
    shrink = factorFor(picture.size());
    const QSize size((picture.width() + shrink - 1) / shrink, (picture.height() + shrink - 1) / shrink);
    small = shrink == 1 ? picture.convertToFormat(QImage::Format_RGB32)
                        : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    for (QImage& buffer : buffers)
        buffer = QImage(small.size(), QImage::Format_RGB32);
}

const QImage& ZoomBlur::render(QPointF centre, double amount) {
    if (small.isNull()) return small;
    const QPointF at(std::clamp(centre.x() / shrink, 0.0, double(small.width())),
                     std::clamp(centre.y() / shrink, 0.0, double(small.height())));
    const double length = std::clamp(amount / 100, 0.0, longestStreak);
    if (length == 0) return small;
    // 2^passes samples spread over the longest streak, no further apart than sampleSpacing.
    const double longest = length * reach(small.size(), at);
    const int passes =
        std::clamp(int(std::ceil(std::log2(std::max(longest / sampleSpacing, 1.0)))), 1, mostPasses);
    const int samples = 1 << passes;
    // The samples lie at scales ratio^0 … ratio^(samples - 1), the last at 1 - length; pass i pairs
    // each pixel with the one at ratio^(2^i), so all pairs together reach every one of them once.
    const double ratio = std::pow(1 - length, 1.0 / (samples - 1));
    const QImage* from = &small;
    double scale = ratio;
    for (int i = 0; i < passes; ++i, scale *= scale) {
        QImage& to = buffers[i % 2];
        pass(*from, to, at, scale, i % 2 == 1);
        from = &to;
    }
    return *from;
}
