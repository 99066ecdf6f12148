#pragma once

#include <QWidget>

// The top right corner of a screen with Quillmere's icon in the menu bar and an arrow pointing at it.
class MenuBarScreenCornerMockup : public QWidget {
    Q_OBJECT
public:
    static constexpr int mockupHeight = 120;
    static constexpr int menuBarHeight = 24;
    static constexpr int screenCornerRadius = 10;
    static constexpr int arrowGap = 10;
    // The shaft ends on the card, this far above its bottom edge.
    static constexpr int arrowEndMargin = 16;
    static constexpr int arrowLength = mockupHeight - menuBarHeight / 2 - arrowGap - arrowEndMargin;

    explicit MenuBarScreenCornerMockup(QWidget* parent = nullptr);

    // The horizontal centre of the drawn status icon, in this widget's coordinates.
    double iconMidX() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
