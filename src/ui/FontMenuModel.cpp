/*
 * Serves a font menu's rows from a list of options that is replaced as a whole, so views start
 * over after each change. Fonts are built per request and not kept.
 */
#include "ui/FontMenuModel.h"

#include <QFontDatabase>

FontMenuModel::FontMenuModel(QString systemTitle, QObject* parent)
    : QAbstractListModel(parent)
    , systemTitle(std::move(systemTitle)) {}

void FontMenuModel::setOptions(QList<ClockFontOption> options, double pixelSize) {
    beginResetModel();
    shown = std::move(options);
    pixels = pixelSize;
    endResetModel();
}

bool FontMenuModel::drawsItsName(const QString& family) {
    return !QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

int FontMenuModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown.size());
}

QVariant FontMenuModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown.size()) return {};
    const ClockFontOption& option = shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return option.fontFamilyName.value_or(systemTitle);
    case Qt::UserRole:
        return option.id();
    case Qt::FontRole:
        // An empty answer leaves the view to its own font. The system option names no family, so
        // it skips the test and always gets a resolved font.
        if (option.fontFamilyName && !drawsItsName(*option.fontFamilyName)) return {};
        return resolvedFont(option.fontFamilyName, pixels);
    default:
        return {};
    }
}
