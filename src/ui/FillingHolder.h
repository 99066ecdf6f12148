#pragma once

#include <QWidget>

// Keeps every child at the holder's full size: the place where one view replaces another.
class FillingHolder : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
