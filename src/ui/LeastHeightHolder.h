#pragma once

#include <QWidget>

// Holds one widget at the holder's size and asks of a scroller around it only the least height that
// widget's layout takes at the scroller's width (its wrapped text whole), not the height it would like: the
// scroller then scrolls only when the widget cannot be laid out in its height at all, and a part of the
// widget that scrolls by itself takes what room is left. Where the least height does not fit, it asks for
// the height the widget prefers, at which such a part shows whole: one scroll bar shows, never two.
class LeastHeightHolder : public QWidget {
    Q_OBJECT
public:
    explicit LeastHeightHolder(QWidget* content, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    // The content was laid out at the height it prefers, taller than the scroller's room, which now
    // scrolls it; or back at the room's height.
    void scrollsChanged(bool scrolls);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content;
    bool scrolls = false;
};
