#include "platform/common/ShapeRectangles.h"

#include <cstdint>

namespace {

// Shown without blending, a pixel is either in the shape or out of it; the ink's own edge decides.
constexpr int inkAlpha = 128;

// Runs along lines of a mask (one byte a pixel, line after line), joined across lines where a run
// starts and ends where the run before it did. Rectangles are in (along, line) coordinates.
std::vector<QRect> joinedRuns(const std::vector<uint8_t>& mask, int length, int lines) {
    std::vector<QRect> done;
    std::vector<QRect> open; // rectangles reaching the line before, by their start
    std::vector<QRect> next;
    for (int line = 0; line < lines; ++line) {
        const uint8_t* in = mask.data() + qsizetype(line) * length;
        std::size_t above = 0;
        next.clear();
        for (int start = 0; start < length;) {
            if (!in[start]) {
                ++start;
                continue;
            }
            int end = start + 1;
            while (end < length && in[end])
                ++end;
            // Runs above that start before this one's end can no longer be continued.
            while (above < open.size() && open[above].left() < start)
                done.push_back(open[above++]);
            if (above < open.size() && open[above].left() == start && open[above].right() == end - 1) {
                QRect joined = open[above++];
                joined.setBottom(line);
                next.push_back(joined);
            } else {
                next.emplace_back(start, line, end - start, 1);
            }
            start = end;
        }
        done.insert(done.end(), open.begin() + qsizetype(above), open.end());
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

} // namespace

std::vector<QRect> shapeRectangles(const QImage& source) {
    const QImage picture = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = picture.width();
    const int height = picture.height();
    std::vector<uint8_t> rows(std::size_t(width) * std::size_t(height));
    std::vector<uint8_t> columns(rows.size());
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint8_t ink = qAlpha(line[x]) >= inkAlpha;
            rows[std::size_t(y) * width + x] = ink;
            columns[std::size_t(x) * height + y] = ink;
        }
    }
    std::vector<QRect> byRows = joinedRuns(rows, width, height);
    std::vector<QRect> byColumns = joinedRuns(columns, height, width);
    if (byRows.size() <= byColumns.size()) return byRows;
    for (QRect& r : byColumns)
        r = QRect(r.y(), r.x(), r.height(), r.width());
    return byColumns;
}
