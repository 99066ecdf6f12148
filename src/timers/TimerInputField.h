#pragma once

#include <QLineEdit>
#include <functional>

// The duration field of the floating timer panel: Return (released) commits the text, Escape cancels.
// The keypad's Enter and every other key edit the text as usual.
class TimerInputField : public QLineEdit {
    Q_OBJECT
public:
    explicit TimerInputField(QWidget* parent = nullptr);

    std::function<void(const QString&)> onCommit;
    std::function<void()> onCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void cancel();
};
