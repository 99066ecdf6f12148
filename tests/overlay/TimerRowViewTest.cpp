/*
 * Checks a timer's row in the overlay: its label, insets, font, pause sign and the fading of a
 * timer that is about to run out. Most tests build an entry with rowTimer, wrap it in a view with
 * row, and either ask for measurements or render it with draw. The time is handed to draw as a
 * number, so a moment of the fading can be drawn without waiting.
 */
#include "overlay/TimerRowView.h"

#include "overlay/TimerFont.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

TimerEntry rowTimer(double total, double remaining, TimerState state = TimerState::running) {
    return {"t", 0, std::nullopt, total, remaining, state, false};
}

// Red becomes the capsule and blue the text and pause sign, which lets the tests tell them apart
// by channel.
TimerRowView row(const TimerEntry& entry, const OverlayState& state = {}) {
    return TimerRowView(entry, Qt::red, Qt::blue, state);
}

// Leaves one pixel free on each side, so positions in the image are those of the row plus 1.
QImage draw(const TimerRowView& view, double seconds) {
    QImage image(view.size().toSize() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.draw(painter, QRectF(QPointF(1, 1), view.size()), seconds);
    return image;
}

} // namespace

TEST(TimerRowView, LabelTextFollowsStateAndCountDirection) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Counting up shows total minus remaining: 300 - 100 = 200 s reads 3:20. Results below zero
    // and NaN read 0:00, and fractions are dropped, so 59.9 reads 0:59. A fired timer shows its
    // whole length in either direction.
    const struct {
        TimerEntry entry;
        bool countUp;
        const char* text;
    } cases[] = {
        {rowTimer(300, 0, TimerState::fired), false, "5:00 Done"},
        {rowTimer(300, 0, TimerState::fired), true, "5:00 Done"},
        {rowTimer(300, 100), true, "3:20"},
        {rowTimer(300, 100), false, "1:40"},
        {rowTimer(300, -3), false, "0:00"},
        {rowTimer(300, nan), false, "0:00"},
        {rowTimer(300, 400), true, "0:00"},
        {rowTimer(300, 61, TimerState::paused), false, "1:01"},
        {rowTimer(300, 59.9, TimerState::dismissed), false, "0:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimerRowView::labelText(c.entry, c.countUp), c.text) << c.text;
}

TEST(TimerRowView, InsetsScaleWithTheTextSizeAndHaveAFloor) {
    // At size 20 the insets are 0.4 and 0.15 of the text size. The same shares of 5 would be 2 and
    // 0.75, so the floors of 4 and 2 apply.
    const struct { double size, horizontal, vertical; } cases[] = {{5, 4, 2}, {20, 8, 3}};
    for (const auto& c : cases) {
        OverlayState state;
        state.timerTextSize = c.size;
        const TimerRowView view = row(rowTimer(60, 30), state);
        EXPECT_DOUBLE_EQ(view.horizontalInset(), c.horizontal);
        EXPECT_DOUBLE_EQ(view.verticalInset(), c.vertical);
    }
}

TEST(TimerRowView, UnknownFamilyFallsBackToTheBoldMonospacedFont) {
    const QFont fallback = timerFont(QString("No Such Family 4711"), 18);
    const QFontMetricsF metrics(fallback);
    EXPECT_EQ(metrics.horizontalAdvance("1111"), metrics.horizontalAdvance("0000")) << "even digits";
    EXPECT_EQ(metrics.horizontalAdvance("i"), metrics.horizontalAdvance("W"));
    EXPECT_TRUE(fallback.bold());
    EXPECT_EQ(fallback.pixelSize(), 18);
    EXPECT_EQ(timerFont(std::nullopt, 18), fallback);
    // QFontInfo reports the family actually used, whereas QFont would just repeat the name asked
    // for. The check needs DejaVu Sans to be installed.
    EXPECT_EQ(QFontInfo(timerFont(QString("DejaVu Sans"), 18)).family(), "DejaVu Sans");
}

TEST(TimerRowView, PausedRowShowsThePauseSignAndHoldsStill) {
    // Both entries have 5 of 100 seconds left, few enough to pulse, so the paused state alone
    // makes the difference.
    const TimerRowView paused = row(rowTimer(100, 5, TimerState::paused));
    const TimerRowView running = row(rowTimer(100, 5));
    EXPECT_FALSE(paused.pulses());
    EXPECT_TRUE(running.pulses());
    EXPECT_GT(paused.size().width(), running.size().width());
    EXPECT_TRUE(running.pauseSymbolRect(QRectF(QPointF(), running.size())).isEmpty());

    const QImage image = draw(paused, 0);
    const QRectF sign = paused.pauseSymbolRect(QRectF(QPointF(1, 1), paused.size()));
    const auto blueAt = [&](double x) {
        const QColor c = image.pixelColor(int(x), int(sign.center().y()));
        return c.blue() > 120 && c.red() < 200;
    };
    EXPECT_TRUE(blueAt(sign.left() + 1)) << "left bar";
    EXPECT_TRUE(blueAt(sign.right() - 1)) << "right bar";
    EXPECT_FALSE(blueAt(sign.center().x())) << "gap between the bars";
    EXPECT_EQ(draw(paused, 0), draw(paused, 0.5));
}

TEST(TimerRowView, CriticalRunningRowFadesAsOnePiece) {
    const TimerRowView view = row(rowTimer(100, 5));
    // Opacity swings like sin(3t), which is 1 at pi / 6 and -1 at pi / 2.
    const double fullest = std::numbers::pi / 6, faintest = std::numbers::pi / 2;
    const QImage full = draw(view, fullest);
    const QImage faint = draw(view, faintest);
    // Three pixels from the right edge at half height lies in the inset beside the label, so it
    // shows bare capsule.
    const QPoint capsule(int(view.size().width()) - 3, int(view.size().height() / 2));
    EXPECT_EQ(full.pixelColor(capsule).alpha(), 255);
    EXPECT_NEAR(faint.pixelColor(capsule).alpha(), 0.6 * 255, 2);
    // Text over a faded capsule keeps its own colour: no red shows through blue glyph pixels.
    int glyphs = 0;
    // Looks at pixels that are pure text at full strength. Had capsule and text been faded to 0.6
    // one after the other, red would show through there at about 0.24 / 0.84 of full, some 73,
    // well above the limit of 20.
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const QColor f = full.pixelColor(x, y);
            if (f.blue() < 250 || f.red() > 5) continue;
            ++glyphs;
            EXPECT_LT(faint.pixelColor(x, y).red(), 20) << x << "," << y;
        }
    }
    // Guards against a loop that found no text and therefore checked nothing.
    EXPECT_GT(glyphs, 10);
}
