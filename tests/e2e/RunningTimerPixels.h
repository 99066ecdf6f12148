#pragma once

#include <QImage>

// What a picture of the items beside the pointer shows of a running timer, drawn in its colour.
class RunningTimerPixels {
public:
    // Any pixel of the running colour: a running timer's row.
    static bool shownIn(const QImage& image);
    // The longest run of such pixels along one row: a bar is much wider than a text row.
    static int widestRow(const QImage& image);
};
