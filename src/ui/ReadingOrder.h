#pragma once

#include <QList>

class QLayout;
class QWidget;

// Screen readers read a widget's children in the order they were made or last re-parented, which a
// layout's order need not follow. This puts them in the layout's order, top to bottom and left to right
// as they are shown.
class ReadingOrder {
public:
    // The widget's children that its layout holds, at any depth of that layout, come first in the layout's
    // order; children outside the layout (overlays) stay after them, so they are still drawn above.
    static void followLayout(QWidget* widget);

private:
    static void collect(const QLayout* layout, const QWidget* parent, QList<QWidget*>& into);
};
