#pragma once

#include <QWidget>

// The About content: the logo on a blue-to-white gradient, 300 by 400. A screen reader hears the program's
// name and version with the window's title.
class AboutView : public QWidget {
    Q_OBJECT
public:
    explicit AboutView(QWidget* parent = nullptr);
    static AboutView* create();

protected:
    void paintEvent(QPaintEvent* event) override;
};
