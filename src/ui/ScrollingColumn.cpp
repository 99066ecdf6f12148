#include "ui/ScrollingColumn.h"

#include "ui/ColumnScroller.h"

#include <QApplication>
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
    // Qt does so only for Tab from a control inside; so also for one from outside (Next, Back). A control
    // clicked is in view already, and brought there it would move under the pointer.
    QObject::connect(qApp, &QApplication::focusChanged, scroller, [scroller](QWidget*, QWidget* now) {
        if (now && QGuiApplication::mouseButtons() == Qt::NoButton && scroller->widget()->isAncestorOf(now))
            scroller->ensureWidgetVisible(now);
    });
    // The scroller fills its content's background (setWidget asks for it); the window's shows through.
    for (QWidget* layer : {static_cast<QWidget*>(scroller), scroller->viewport(), content})
        layer->setAutoFillBackground(false);
    return scroller;
}
