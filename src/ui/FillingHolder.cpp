/*
 * Gives direct child widgets the holder's size each time it is resized.
 */
#include "ui/FillingHolder.h"

void FillingHolder::resizeEvent(QResizeEvent*) {
    for (QObject* child : children()) {
        if (auto* view = qobject_cast<QWidget*>(child)) view->resize(size());
    }
}
