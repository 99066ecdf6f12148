#pragma once

class QScrollArea;
class QWidget;

// A frameless, see-through scroller holding a column (a QVBoxLayout without margins) that takes the
// scroller's width and scrolls up and down only when it is taller than the scroller: where it fits, it
// shows as the column would without it.
class ScrollingColumn {
public:
    static QScrollArea* make(QWidget* parent);
    // The same around a widget of the caller's.
    static QScrollArea* around(QWidget* content, QWidget* parent);
};
