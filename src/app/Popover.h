#pragma once

#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

// A small floating window beside the tray icon that stays until its content closes it; clicks
// elsewhere leave it open, and a close from the window manager or its keys is handed to the content
// (onCloseRequest) to decide. Quitting the program closes it without asking.
class Popover : public QWidget {
    Q_OBJECT
public:
    explicit Popover(QWidget* content);

    // Below the anchor when it is in the upper half of the screen, above it otherwise, kept on screen;
    // without an anchor, the top-right corner of the screen.
    static QPoint origin(QSize size, const std::optional<QRect>& anchor, const QRect& screen);
    // Shows it by the anchor where it is now. For some seconds after, it follows the anchor to where it
    // comes to stand (a tray on a busy machine takes the icon in, and places it, only after the popover
    // has shown), until the user moves it.
    void showRelativeTo(std::function<std::optional<QRect>()> anchor);
    void performClose();
    std::function<void()> onCloseRequest;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBy(const std::optional<QRect>& at);
    void followAnchor();

    bool closing = false;
    bool quitting = false;
    std::function<std::optional<QRect>()> anchor;
    std::optional<QRect> anchoredTo;
    QPoint placedAt;
    QTimer follow;
    int looksLeft = 0;
};
