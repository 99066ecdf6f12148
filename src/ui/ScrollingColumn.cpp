#include "ui/ScrollingColumn.h"

#include "ui/ColumnScroller.h"

#include <QVBoxLayout>

QScrollArea* ScrollingColumn::make(QWidget* parent) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    return around(content, parent);
}

QScrollArea* ScrollingColumn::around(QWidget* content, QWidget* parent) {
    auto* scroller = new ColumnScroller(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    // Tab goes straight to the content's controls; the scroller brings each one it reaches into view.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(content);
    // The scroller fills its content's background (setWidget asks for it); the window's shows through.
    for (QWidget* layer : {static_cast<QWidget*>(scroller), scroller->viewport(), content})
        layer->setAutoFillBackground(false);
    return scroller;
}
