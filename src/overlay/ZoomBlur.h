#pragma once

#include "overlay/RowBands.h"

#include <QImage>
#include <QPointF>
#include <cstdint>
#include <vector>

// A zoom blur: every pixel is streaked along the line towards a centre, as if the picture were zoomed
// into that point while it was taken. It works on a copy of the picture a few times smaller than the
// screen, small enough to blur again at every pointer move.
//
// The streak at a point covers `amount` per cent of its distance from the centre (at most 95 per cent),
// so the picture stays sharp near the centre and runs out in long streaks towards the edges. It is made
// of a few passes, each averaging every pixel with the one a little nearer the centre; every pass doubles
// the number of samples along the streak. The rows of a pass are shared out between the calling thread and
// a few helper threads.
class ZoomBlur {
public:
    // The picture to blur, made smaller as the screen's size asks; taken once per opening.
    void setSource(const QImage& picture);
    const QImage& source() const { return small; }
    // How many of the picture's pixels, across and down, one pixel of the smaller copy stands for.
    int factor() const { return shrink; }

    // The blurred copy, at the smaller size (the copy itself for an amount of 0); centre is in the original
    // picture's pixels. The result stays valid until the next call.
    const QImage& render(QPointF centre, double amount);

    // The smaller copy holds about this many pixels at most.
    static constexpr int pixelBudget = 250000;
    static int factorFor(QSize picture);

private:
    QImage small;
    QImage buffers[2];
    // Each working thread's row of samples.
    std::vector<std::uint32_t> mixedRows[RowBands::mostWorkers];
    int shrink = 1;
};
