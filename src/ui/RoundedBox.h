#pragma once

#include <QWidget>

// A rounded fill of the control background behind what it holds, at some opacity: the boxes setup's
// steps put choices in.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    RoundedBox(qreal radius, qreal fillOpacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius;
    qreal fillOpacity;
};
