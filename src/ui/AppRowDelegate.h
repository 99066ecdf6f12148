#pragma once

#include <QMargins>
#include <QStyledItemDelegate>

// How the rows of an app list are laid out and drawn.
struct AppRowMetrics {
    QMargins padding{8, 4, 8, 4};
    // Between the tick box, the icon and the name.
    int spacing = 8;
    int checkSide = 14;
    // An application without an icon shows the app symbol in its place; otherwise the place stays empty.
    bool iconPlaceholder = true;
};

// Draws an application row: the tick box of a checkable row, the icon and the name, cut short at the end;
// a row that lights up under the pointer is filled while it is there.
class AppRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int iconSide = 20;

    AppRowDelegate(const AppRowMetrics& metrics, bool highlightsHover, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Clicks belong to the view: a row toggles as a whole, never through a tick box of its own.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false;
    }

private:
    AppRowMetrics metrics;
    bool highlightsHover;
};
