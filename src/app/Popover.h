#pragma once

#include <QRect>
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
    void showRelativeTo(const std::optional<QRect>& anchor);
    void performClose();
    std::function<void()> onCloseRequest;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closing = false;
    bool quitting = false;
};
