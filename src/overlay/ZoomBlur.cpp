#include "overlay/ZoomBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Samples along a streak lie at most this many pixels of the smaller copy apart.
constexpr double sampleSpacing = 2;
constexpr int mostPasses = 6;
constexpr int blurRowsPerBand = 24;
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

// The same two operations on the four channels of several pixels at once, one 16-bit lane per channel:
// a channel times a weight of at most 256 stays below 65,536, so every lane gives exactly what the
// per-pixel forms above give, and the compiler can use the processor's vector instructions.
constexpr int pixelsAtOnce = 4;
using ChannelBytes = std::uint8_t __attribute__((vector_size(4 * pixelsAtOnce)));
using Channels = std::uint16_t __attribute__((vector_size(8 * pixelsAtOnce)));

inline Channels splat(std::uint16_t value) {
    Channels lanes;
    for (int i = 0; i < 4 * pixelsAtOnce; ++i)
        lanes[i] = value;
    return lanes;
}

inline Channels load(const std::uint32_t* pixels) {
    ChannelBytes bytes;
    std::memcpy(&bytes, pixels, sizeof bytes);
    return __builtin_convertvector(bytes, Channels);
}

inline void store(std::uint32_t* pixels, Channels channels) {
    const ChannelBytes bytes = __builtin_convertvector(channels, ChannelBytes);
    std::memcpy(pixels, &bytes, sizeof bytes);
}

inline Channels mixLanes(Channels a, Channels b, Channels weightOfB) {
    return (a * (256 - weightOfB) + b * weightOfB) >> 8;
}

// Where the samples of one pass lie along one axis: for pixel i, between pixels first[i] and first[i] + 1,
// weighted by weight[i] / 256 towards the second. The same for every row (or column) of a pass.
struct Samples {
    std::vector<int> first;
    std::vector<std::uint32_t> weight;
    // The weights once per channel, for mixing several pixels at once.
    std::vector<std::uint16_t> channelWeight;

    void place(int count, double centre, double scale) {
        first.resize(count);
        weight.resize(count);
        const int last = std::max(count - 2, 0);
        for (int i = 0; i < count; ++i) {
            // Pixel centres lie at i + 0.5.
            const double at = centre + (i + 0.5 - centre) * scale - 0.5;
            const int left = std::clamp(int(std::floor(at)), 0, last);
            first[i] = left;
            weight[i] = count > 1 ? std::uint32_t(std::clamp((at - left) * 256, 0.0, 256.0)) : 0;
        }
        channelWeight.resize(std::size_t(count) * 4);
        for (int i = 0; i < count * 4; ++i)
            channelWeight[i] = std::uint16_t(weight[i / 4]);
    }
};

// One pass: target = the average of source and source scaled by `scale` about the centre. Each row first
// mixes the two source rows it samples, over the columns it samples, then mixes along the row.
struct Pass {
    const QImage& source;
    QImage& target;
    bool roundUp;
    Samples columns;
    Samples rows;

    Pass(const QImage& source, QImage& target, QPointF centre, double scale, bool roundUp)
        : source(source)
        , target(target)
        , roundUp(roundUp) {
        columns.place(source.width(), centre.x(), scale);
        rows.place(source.height(), centre.y(), scale);
    }

    void mixRows(int fromRow, int toRow, std::vector<std::uint32_t>& mixedRow) const;
    void alongRow(const std::uint32_t* mixed, const std::uint32_t* here, std::uint32_t* out) const;
};

void Pass::mixRows(int fromRow, int toRow, std::vector<std::uint32_t>& mixedRow) const {
    const int width = source.width();
    const int height = source.height();
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(source.constBits());
    const qsizetype stride = source.bytesPerLine() / 4;
    mixedRow.resize(width + 1);
    const int from = columns.first.front();
    const int to = std::min(columns.first.back() + 1, width - 1);
    for (int y = fromRow; y < toRow; ++y) {
        const std::uint32_t* upper = pixels + rows.first[y] * stride;
        const std::uint32_t* lower = pixels + std::min(rows.first[y] + 1, height - 1) * stride;
        const std::uint32_t weightY = rows.weight[y];
        int x = from;
        for (const Channels weight = splat(std::uint16_t(weightY)); x + pixelsAtOnce <= to + 1;
             x += pixelsAtOnce)
            store(&mixedRow[x], mixLanes(load(upper + x), load(lower + x), weight));
        for (; x <= to; ++x)
            mixedRow[x] = mix(upper[x], lower[x], weightY);
        mixedRow[to + 1] = mixedRow[to];
        const std::uint32_t* here = pixels + y * stride;
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(y));
        alongRow(mixedRow.data(), here, out);
    }
}

// Each pixel of a row: halfway between itself and its sample along the mixed row.
void Pass::alongRow(const std::uint32_t* mixed, const std::uint32_t* here, std::uint32_t* out) const {
    const int width = source.width();
    const int* first = columns.first.data();
    const Channels roundingUp = splat(roundUp ? 1 : 0);
    int x = 0;
    for (; x + pixelsAtOnce <= width; x += pixelsAtOnce) {
        std::uint32_t left[pixelsAtOnce];
        std::uint32_t right[pixelsAtOnce];
        for (int i = 0; i < pixelsAtOnce; ++i) {
            left[i] = mixed[first[x + i]];
            right[i] = mixed[first[x + i] + 1];
        }
        Channels weight;
        std::memcpy(&weight, &columns.channelWeight[std::size_t(x) * 4], sizeof weight);
        const Channels sample = mixLanes(load(left), load(right), weight);
        store(out + x, (load(here + x) + sample + roundingUp) >> 1);
    }
    for (; x < width; ++x)
        out[x] = halfway(here[x], mix(mixed[first[x]], mixed[first[x] + 1], columns.weight[x]), roundUp);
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
        const Pass pass(*from, to, at, scale, i % 2 == 1);
        RowBands::shared().run(from->height(), blurRowsPerBand, [&](int first, int last, int worker) {
            pass.mixRows(first, last, mixedRows[worker]);
        });
        from = &to;
    }
    return *from;
}
