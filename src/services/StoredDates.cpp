#include "services/StoredDates.h"

#include "platform/common/PlistDateList.h"
#include "platform/common/UserDefaults.h"

QList<QDateTime> StoredDates::load(const QString& key) {
    const QVariant stored = UserDefaults::value(key);
    if (stored.typeId() != QMetaType::QByteArray) return {};
    return PlistDateList::fromData(stored.toByteArray()).value_or(QList<QDateTime>());
}

void StoredDates::save(const QString& key, const QList<QDateTime>& dates) {
    UserDefaults::setValue(key, PlistDateList::toBinary(dates));
}

double StoredDates::secondsBetween(const QDateTime& from, const QDateTime& to) {
    return double(from.msecsTo(to)) / 1000.0;
}
