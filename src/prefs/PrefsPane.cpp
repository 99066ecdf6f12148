#include "prefs/PrefsPane.h"

#include <QShowEvent>

PrefsPane::PrefsPane(QWidget* parent)
    : QWidget(parent) {}

// The window system's own showing and hiding (a minimised window, a desktop switch) is no appearance.
void PrefsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) paneWillAppear();
}

void PrefsPane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) paneDidDisappear();
}
