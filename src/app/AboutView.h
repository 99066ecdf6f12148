#pragma once

#include <QImage>
#include <QWidget>

// The About content: the logo on a blue-to-white gradient, 300 by 400.
class AboutView : public QWidget {
    Q_OBJECT
public:
    // logo may be null: then only the gradient shows.
    explicit AboutView(QImage logo, QWidget* parent = nullptr);
    // With the bundled "QuillmereLogo".
    static AboutView* create();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage logo;
};
