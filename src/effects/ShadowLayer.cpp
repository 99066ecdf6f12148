#include "effects/ShadowLayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

constexpr int boxPasses = 3;
// Rows are whole multiples of this many floats, so loops over them vectorise without a scalar tail.
constexpr int lanes = 8;

int roundedToLanes(int n) {
    return (n + lanes - 1) / lanes * lanes;
}

// A box of 2 * radius + 1 taps plus one tap of endWeight at each end: fractional widths let
// three passes match the Gaussian's variance exactly, which whole boxes cannot below a pixel.
struct BoxKernel {
    int radius;
    float endWeight;
    float norm;

    static BoxKernel forSigma(double sigma) {
        const double variance = sigma * sigma / boxPasses;
        const int radius = int(std::floor((std::sqrt(12 * variance + 1) - 1) / 2));
        const double r1 = radius + 1;
        const double endWeight = (2 * radius + 1) * (3 * variance - radius * r1) / (6 * (r1 * r1 - variance));
        return {radius, float(endWeight), float(1 / (2 * radius + 1 + 2 * endWeight))};
    }
    int reach() const { return radius + 1; }
    // Zeros around the content: room for the spread of the two passes that feed the last, plus a
    // guard band that passes read but never write.
    int padding() const { return boxPasses * reach(); }
};

// The columns a pass needs to blur: a whole number of vector lanes from first on, covering the count
// columns from wanted on, inside rows rowLength long.
struct ColumnSpan {
    int first;
    int length;

    static ColumnSpan covering(int wanted, int count, int rowLength) {
        const int length = roundedToLanes(count);
        return {std::min(wanted, rowLength - length), length};
    }
};

// One box pass along the span's columns. Whole rows at a time, so neighbouring columns run independently.
void boxPassAcrossRows(const float* __restrict src, float* __restrict dst, float* __restrict sums,
                       size_t rowLength, int rows, ColumnSpan span, const BoxKernel& k) {
    src += span.first;
    dst += span.first;
    const size_t length = size_t(span.length);
    const int guard = k.reach();
    std::fill(sums, sums + length, 0.0f);
    for (int j = guard - k.radius; j <= guard + k.radius; ++j) {
        const float* row = src + j * rowLength;
        for (size_t x = 0; x < length; ++x)
            sums[x] += row[x];
    }
    for (int i = guard; i < rows - guard; ++i) {
        const float* before = src + (i - guard) * rowLength;
        const float* after = src + (i + guard) * rowLength;
        const float* leaving = src + (i - k.radius) * rowLength;
        float* out = dst + i * rowLength;
        for (size_t block = 0; block < length; block += lanes) {
            for (int j = 0; j < lanes; ++j) {
                const size_t x = block + j;
                out[x] = (sums[x] + k.endWeight * (before[x] + after[x])) * k.norm;
                sums[x] += after[x] - leaving[x];
            }
        }
    }
}

// Writes the image's alpha transposed: row x of plane holds column x of the image.
void loadTransposedAlpha(const QImage& image, float* plane, size_t rowLength, int pad) {
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        float* out = plane + pad * rowLength + pad + y;
        for (int x = 0; x < width; ++x)
            out[x * rowLength] = qAlpha(row[x]) * (1.0f / 255);
    }
}

void transpose(const float* src, float* dst, int rowLength, int rows) {
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < rowLength; ++j)
            dst[size_t(j) * rows + i] = src[size_t(i) * rowLength + j];
    }
}

quint8 plus(int channel, float add) {
    return quint8(std::min(255, channel + int(add + 0.5f)));
}

// Shadow alpha this faint adds less than half a step to any channel, so nothing once rounded. The blur's
// running sums leave such crumbs all around what they spread.
constexpr float unseenAlpha = 1.0f / 1024;

// Draws alpha (rows stride floats apart), tinted and shifted by (dx, dy), behind the image.
void composite(QImage& image, const float* alpha, size_t stride, const QColor& color, int dx, int dy) {
    const QColor rgb = color.toRgb();
    const float opacity = float(rgb.alphaF());
    const float tint[4] = {float(rgb.redF()) * opacity * 255, float(rgb.greenF()) * opacity * 255,
                           float(rgb.blueF()) * opacity * 255, opacity * 255};
    const int width = image.width();
    const int xFrom = std::max(0, dx), xTo = std::min(width, width + dx);
    const int yFrom = std::max(0, dy), yTo = std::min(image.height(), image.height() + dy);
    for (int y = yFrom; y < yTo; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* source = alpha + (y - dy) * stride;
        for (int x = xFrom; x < xTo; ++x) {
            const float shadowAlpha = source[x - dx];
            const int a = qAlpha(row[x]);
            if (shadowAlpha < unseenAlpha || a == 255) continue;
            const float k = shadowAlpha * float(255 - a) * (1.0f / 255);
            row[x] = qRgba(plus(qRed(row[x]), tint[0] * k), plus(qGreen(row[x]), tint[1] * k),
                           plus(qBlue(row[x]), tint[2] * k), plus(a, tint[3] * k));
        }
    }
}

double usableRadius(double radius) {
    return std::isfinite(radius) ? std::max(radius, 0.0) : 0.0;
}

} // namespace

void ShadowLayer::apply(QImage& image, const Shadow& shadow) {
    if (image.isNull() || shadow.color.alpha() == 0) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const double ratio = image.devicePixelRatio();
    const int pad = blurAlpha(image, usableRadius(shadow.radius) * ratio / 2);
    const size_t stride = size_t(roundedToLanes(image.width() + 2 * pad));
    composite(image, plane.data() + pad * stride + pad, stride, shadow.color,
              qRound(shadow.offset.x() * ratio), qRound(shadow.offset.y() * ratio));
}

int ShadowLayer::blurAlpha(const QImage& image, double sigma) {
    const int width = image.width(), height = image.height();
    // Past the image's size more blur only spreads the same alpha thinner; capping keeps buffers sane.
    sigma = std::min(sigma, double(std::max(width, height)));
    const int pad = sigma > 0 ? BoxKernel::forSigma(sigma).padding() : 0;
    const int paddedWidth = roundedToLanes(width + 2 * pad), paddedHeight = roundedToLanes(height + 2 * pad);
    plane.assign(size_t(paddedWidth) * paddedHeight, 0.0f);
    spare.assign(plane.size(), 0.0f);
    loadTransposedAlpha(image, plane.data(), paddedHeight, pad);
    // Blurring across the rows of the transposed plane blurs along x, then along y once transposed back.
    // Along x only the image's rows hold any alpha, the rest stay zero; along y only the image's columns
    // are drawn.
    const ColumnSpan imageRows = ColumnSpan::covering(pad, height, paddedHeight);
    blurAcrossRows(paddedHeight, paddedWidth, imageRows.first, imageRows.length, sigma);
    transpose(plane.data(), spare.data(), paddedHeight, paddedWidth);
    std::swap(plane, spare);
    const ColumnSpan imageColumns = ColumnSpan::covering(pad, width, paddedWidth);
    blurAcrossRows(paddedWidth, paddedHeight, imageColumns.first, imageColumns.length, sigma);
    return pad;
}

void ShadowLayer::blurAcrossRows(int rowLength, int rows, int first, int count, double sigma) {
    if (sigma <= 0) return;
    const BoxKernel k = BoxKernel::forSigma(sigma);
    sums.resize(size_t(count));
    // Passes never write the guard rows, which must read as zero.
    const size_t guard = size_t(k.reach()) * rowLength;
    std::fill(spare.begin(), spare.begin() + guard, 0.0f);
    std::fill(spare.end() - guard, spare.end(), 0.0f);
    float* buffers[2] = {plane.data(), spare.data()};
    for (int pass = 0; pass < boxPasses; ++pass)
        boxPassAcrossRows(buffers[pass % 2], buffers[(pass + 1) % 2], sums.data(), size_t(rowLength), rows,
                          {first, count}, k);
    if (boxPasses % 2) std::swap(plane, spare);
}

namespace {

// How many columns away a difference in the content can still change a pixel once the shadow is
// applied: each box pass reaches one column past its radius, and an offset shifts it further. None
// when the shadow is too wide to tell.
std::optional<int> columnReach(const Shadow& shadow, double ratio, int height) {
    const double sigma = usableRadius(shadow.radius) * ratio / 2;
    const double shift = std::abs(shadow.offset.x()) * ratio;
    if (sigma > height || !std::isfinite(shift) || shift > height) return std::nullopt;
    return (sigma > 0 ? BoxKernel::forSigma(sigma).padding() : 0) + int(std::ceil(shift));
}

// A picture kept narrow: each column of image stands for repeats of that many identical columns of the
// whole picture.
struct NarrowImage {
    QImage image;
    std::vector<int> repeats;
};

QImage columns(const QImage& image, const std::vector<int>& pick) {
    QImage result(int(pick.size()), image.height(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (size_t x = 0; x < pick.size(); ++x)
            to[x] = from[pick[x]];
    }
    return result;
}

// Columns identical to the next one.
std::vector<char> sameAsNext(const QImage& image) {
    const int width = image.width();
    std::vector<char> same(size_t(std::max(width - 1, 0)), 1);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x + 1 < width; ++x)
            same[size_t(x)] &= char(row[x] == row[x + 1]);
    }
    return same;
}

// The whole picture's runs of identical columns, each at most 2 * reach + 1 columns long: the middle
// column stands for the run's inner columns. No reach: every column on its own.
NarrowImage narrowed(const NarrowImage& picture, std::optional<int> reach) {
    const int width = picture.image.width();
    const std::vector<char> same = sameAsNext(picture.image);
    std::vector<int> pick;
    NarrowImage result;
    for (int first = 0; first < width;) {
        int end = first + 1, length = picture.repeats[size_t(first)];
        for (; end < width && same[size_t(end - 1)]; ++end)
            length += picture.repeats[size_t(end)];
        // Columns deep inside the run all blur alike: one of them stands for the rest.
        const bool longRun = reach && length > 2 * *reach + 1;
        const int kept = longRun ? 2 * *reach + 1 : length;
        pick.insert(pick.end(), size_t(kept), first);
        result.repeats.insert(result.repeats.end(), size_t(kept), 1);
        if (longRun) result.repeats[result.repeats.size() - size_t(*reach) - 1] = length - 2 * *reach;
        first = end;
    }
    const bool unchanged =
        pick.size() == size_t(width) && std::ranges::equal(result.repeats, picture.repeats);
    result.image = unchanged ? picture.image : columns(picture.image, pick);
    return result;
}

QImage widened(const NarrowImage& picture) {
    std::vector<int> pick;
    for (size_t x = 0; x < picture.repeats.size(); ++x)
        pick.insert(pick.end(), size_t(picture.repeats[x]), int(x));
    return pick.size() == picture.repeats.size() ? picture.image : columns(picture.image, pick);
}

} // namespace

// Long runs of identical columns, such as the body of a bar, are blurred as a few columns and widened
// again at the end. Each blur pass slides a running sum along the rows, which stays exactly the same
// while it passes identical columns, so the picture is the very one the whole width would give. Each
// shadow narrows the runs by its own reach, so before each one they are cut to that reach afresh.
QImage ShadowLayer::withShadows(const QImage& content, const QList<Shadow>& shadows) {
    if (shadows.isEmpty()) return content;
    NarrowImage picture{content.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                        std::vector<int>(size_t(content.width()), 1)};
    ShadowLayer layer;
    for (const Shadow& shadow : shadows) {
        picture = narrowed(picture, columnReach(shadow, picture.image.devicePixelRatio(), content.height()));
        layer.apply(picture.image, shadow);
    }
    return widened(picture);
}

int ShadowLayer::margin(const QList<Shadow>& shadows) {
    double reach = 0;
    for (const Shadow& shadow : shadows) {
        const double shift = std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()));
        reach += 3 * usableRadius(shadow.radius) / 2 + (std::isfinite(shift) ? shift : 0);
    }
    return int(std::ceil(reach));
}
