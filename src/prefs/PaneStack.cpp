/*
 * Answers the layout's size questions from the current pane alone, and announces new geometry when
 * that pane changes so that the layout asks again.
 */
#include "prefs/PaneStack.h"

#include <algorithm>

PaneStack::PaneStack(QWidget* parent)
    : QStackedWidget(parent) {
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize PaneStack::sizeHint() const {
    const QWidget* pane = currentWidget();
    return pane ? pane->sizeHint().expandedTo(minimumSizeHint()) : QSize();
}

QSize PaneStack::minimumSizeHint() const {
    const QWidget* pane = currentWidget();
    return pane ? pane->minimumSizeHint().expandedTo(pane->minimumSize()) : QSize();
}

bool PaneStack::hasHeightForWidth() const {
    const QWidget* pane = currentWidget();
    return pane && pane->hasHeightForWidth();
}

int PaneStack::heightForWidth(int width) const {
    const QWidget* pane = currentWidget();
    if (!pane) return -1;
    // A pane without height-for-width counts as -1, so the minimum height wins; one needing 300
    // over a minimum of 200 gives 300.
    return std::max(pane->hasHeightForWidth() ? pane->heightForWidth(width) : -1, minimumSizeHint().height());
}
