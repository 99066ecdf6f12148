#pragma once

#include <QObject>

class QAbstractItemView;
class QAccessibleInterface;

// Keeps what a screen reader is told of every list and table to what is on screen: a shown view has Qt's
// own interface with its rows, a hidden one a HiddenItemViewAccessible. Qt keeps a view's interface for
// the view's life, so the one that no longer fits is dropped when the view is shown or hidden, and the
// next question builds the other.
class ItemViewAccessibility : public QObject {
    Q_OBJECT
public:
    // Registers the factory once for the application; safe to call again.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QAccessibleInterface* makeInterface(const QString& className, QObject* object);
    static ItemViewAccessibility& shared();
    // Watches the view's showing and hiding and notes which kind of interface it is given now.
    void track(QAbstractItemView* view);
};
