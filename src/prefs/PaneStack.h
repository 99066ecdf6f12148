#pragma once

#include <QStackedWidget>

// The settings window's panes, one shown at a time. Its sizes are those of the pane shown: a stack's own
// are the largest of all its panes, which would make every pane as wide and tall as the largest one needs
// and clip or scroll the smaller ones in their narrower window.
class PaneStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit PaneStack(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
};
