#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a window above other programs' windows, but not above another window of ours: while one is
// shown (About, the update check's answer, the settings window), the window stays in the normal layer
// so that the other one comes in front of it, and it goes above again once the last has closed.
class AboveOtherPrograms : public QObject {
    Q_OBJECT
public:
    // Installed for the window's lifetime; the window's own flags need not ask for staying on top.
    explicit AboveOtherPrograms(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool counts(const QWidget* other) const;
    bool anotherShown(const QWidget* except) const;
    void goAboveOnceMapped();
    void keepAbove(bool above);

    QPointer<QWidget> window;
};
