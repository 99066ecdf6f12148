#include "ui/ReadingOrder.h"

#include <QLayout>
#include <QList>
#include <QWidget>

void ReadingOrder::followLayout(QWidget* widget) {
    QList<QWidget*> ordered;
    if (widget->layout()) collect(widget->layout(), widget, ordered);
    // Each lowered child goes first; lowered from the last, they end in the layout's order.
    for (auto child = ordered.crbegin(); child != ordered.crend(); ++child)
        (*child)->lower();
}

void ReadingOrder::collect(const QLayout* layout, const QWidget* parent, QList<QWidget*>& into) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* child = item->widget(); child && child->parentWidget() == parent)
            into.append(child);
        else if (item->layout())
            collect(item->layout(), parent, into);
    }
}
