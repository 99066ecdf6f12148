/*
 * Tells of one hidden row by its number alone, asking the list for the item at each question.
 * Answers so follow the model as it is now, and a number that no longer has an item gives empty
 * text and no check state.
 */
#include "ui/HiddenItemAccessible.h"

#include "ui/ItemViewAccessible.h"

#include <QAbstractItemView>

HiddenItemAccessible::HiddenItemAccessible(const ItemViewAccessible& list, int number)
    : list(list)
    , number(number) {}

bool HiddenItemAccessible::isValid() const {
    return list.isValid();
}

QWindow* HiddenItemAccessible::window() const {
    return list.window();
}

QAccessibleInterface* HiddenItemAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(list.view());
}

QString HiddenItemAccessible::text(QAccessible::Text kind) const {
    const QModelIndex item = list.itemAt(number);
    switch (kind) {
    case QAccessible::Name: {
        // A text meant for speech wins over the displayed one.
        const QString spoken = item.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? item.data(Qt::DisplayRole).toString() : spoken;
    }
    case QAccessible::Description:
        return item.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QAccessible::Role HiddenItemAccessible::role() const {
    return list.role() == QAccessible::List ? QAccessible::ListItem : QAccessible::Cell;
}

QAccessible::State HiddenItemAccessible::state() const {
    QAccessible::State state;
    state.invisible = true;
    const QModelIndex item = list.itemAt(number);
    // An invalid index has no flags, so it is not checkable. A partly checked item is told as
    // checkable but not checked.
    if (item.flags() & Qt::ItemIsUserCheckable) {
        state.checkable = true;
        state.checked = item.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    return state;
}
