#pragma once

#include "settings/ClockFontOption.h"

#include <QAbstractListModel>

// The items of a font menu: each option's title, drawn in the option's own font where that font draws the
// name readably, else in the menu's font. A font is made only when a view asks for an item's, so the
// model holds none and a view that draws the items it shows loads only their fonts.
class FontMenuModel : public QAbstractListModel {
    Q_OBJECT
public:
    FontMenuModel(QString systemTitle, QObject* parent = nullptr);

    const QList<ClockFontOption>& options() const { return shown; }
    // The items' fonts are that many pixels high.
    void setOptions(QList<ClockFontOption> options, double pixelSize);
    // A symbol font draws pictures where its name has letters.
    static bool drawsItsName(const QString& family);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString systemTitle;
    QList<ClockFontOption> shown;
    double pixels = 13;
};
