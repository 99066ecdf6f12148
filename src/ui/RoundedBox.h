#pragma once

#include <QWidget>

// A rounded fill of the control background behind what it holds, at some opacity, optionally outlined
// in the text colour at a faint opacity: the boxes setup's steps put choices and rows in.
class RoundedBox : public QWidget {
    Q_OBJECT
public:
    RoundedBox(qreal radius, qreal fillOpacity, QWidget* parent = nullptr);

    // Outlines the box one pixel wide in the text colour at this opacity.
    void setOutline(qreal opacity) { outline = opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius;
    qreal fillOpacity;
    qreal outline = 0;
};
