#pragma once

#include <QObject>

// Puts every framed window of ours under a ScreenKeeper as it is first shown, message boxes and dialogs
// included, which no code of ours shows by itself.
class KeptWindows : public QObject {
    Q_OBJECT
public:
    // Once, at start, for the whole program.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
