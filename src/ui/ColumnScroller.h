#pragma once

#include <QScrollArea>

// A scroller that asks for the height showing its column whole at its width, however tall: a layout with
// room for that gives it all, and it scrolls only where the layout has less.
class ColumnScroller : public QScrollArea {
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
