#include "ui/AppListModel.h"

#include "platform/common/InstalledApplications.h"
#include "ui/AppPickerModel.h"

AppListModel::AppListModel(const AppPickerModel& apps, bool checkable, QObject* parent)
    : QAbstractListModel(parent)
    , apps(apps)
    , checkable(checkable) {}

void AppListModel::setApps(QList<WatchedApp> list) {
    beginResetModel();
    rows = std::move(list);
    endResetModel();
}

void AppListModel::selectionDidChange() {
    if (checkable && !rows.isEmpty())
        emit dataChanged(index(0), index(int(rows.size()) - 1), {Qt::CheckStateRole});
}

QIcon AppListModel::resolveIcon(const WatchedApp& app) {
    if (app.icon) return *app.icon;
    InstalledApplications& installed = InstalledApplications::shared();
    if (QIcon icon = installed.iconForId(app.bundleID); !icon.isNull()) return icon;
    return installed.iconNamed(app.displayName);
}

QString AppListModel::plainToolTip(const QString& text) {
    // Tool tips guess whether text is markup; escaped text inside a paragraph is shown as written.
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

int AppListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant AppListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows.size()) return {};
    const WatchedApp& app = rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return app.shownName();
    case Qt::ToolTipRole:
        return app.displayName;
    case Qt::DecorationRole:
        return resolveIcon(app);
    case Qt::CheckStateRole:
        if (checkable) return apps.isSelected(app.bundleID) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags AppListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Selectable in both lists: Qt tells a screen reader a row is focusable only then, and the monitored
    // list, which selects nothing, still has a current row that Delete acts on.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return checkable ? flags | Qt::ItemIsUserCheckable : flags;
}
