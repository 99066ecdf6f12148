#pragma once

#include "ui/AppRowDelegate.h"
#include "ui/SymbolIcon.h"

#include <QMargins>
#include <QWidget>
#include <memory>

class AllAppsList;
class AppListModel;
class AppPickerModel;
class CountBadge;
class MonitoredAppsList;
class QLabel;
class SearchField;

// Where the applications to monitor are picked: on the left every installed application with a search
// field and a tick box per row, on the right the chosen ones with their count, each removable. The
// settings window's Apps pane and setup's app step show it, each in its own style. Names from the desktop
// entries are always shown as plain text. The picker keeps no data: it shows its model and hands every
// change to it, and whoever owns the model calls showSearch() and showSelection() when it changes.
class AppPicker : public QWidget {
    Q_OBJECT
public:
    struct EmptyState {
        SymbolIcon::Symbol symbol;
        int symbolSide;
        qreal symbolOpacity;
        // A line in the secondary colour (none when empty), then a hint in the caption style.
        QString title;
        QString hint;
        int topMargin;
        int bottomMargin;
    };

    struct Style {
        // Inside each column; the columns share the width equally, with a divider between them.
        QMargins allAppsMargins;
        QMargins monitoredMargins;
        // Between the parts of a column.
        int columnSpacing;
        // A rule under each column's header; the header row's height (0: its own).
        bool ruledHeaders;
        int headerHeight;
        qreal searchRadius;
        // Above and below the search field, beyond the column spacing.
        int searchGap;
        int badgePadding;
        // Above the chosen list, beyond the column spacing.
        int monitoredListGap;
        // The note shown when the search text matches nothing.
        int noMatchMargin;
        Qt::Alignment noMatchAlignment;
        EmptyState empty;
        AppRowMetrics rows;
        // Whether an installed row lights up under the pointer (a chosen one always does).
        bool installedRowsHover;
        // A rounded box of the control background at this opacity behind both columns; 0 for none.
        qreal boxOpacity;
        // The lists' vertical scroll bars: always there, or only while there is something to scroll.
        Qt::ScrollBarPolicy listScrollBars;
        // 0: the lists take a list's usual size. Otherwise each asks for the height of all its rows, at
        // which a scroller around the picker shows it whole, and for at least that many rows' height.
        int listLeastRows;
    };

    AppPicker(AppPickerModel& model, const Style& style, QWidget* parent = nullptr);
    ~AppPicker() override;

    // The search text or the installed applications changed.
    void showSearch();
    // The chosen applications changed.
    void showSelection();

    SearchField* searchField() const { return search; }
    AllAppsList* allAppsList() const { return allList; }
    MonitoredAppsList* monitoredAppsList() const { return monitoredList; }
    CountBadge* countBadge() const { return badge; }
    QLabel* noMatchNote() const { return noMatch; }
    QWidget* emptyNote() const { return empty; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* allAppsColumn();
    QWidget* monitoredAppsColumn();
    QWidget* emptyState();

    AppPickerModel& model;
    Style style;
    std::unique_ptr<AppListModel> allRows;
    std::unique_ptr<AppListModel> monitoredRows;
    SearchField* search = nullptr;
    AllAppsList* allList = nullptr;
    MonitoredAppsList* monitoredList = nullptr;
    CountBadge* badge = nullptr;
    QLabel* noMatch = nullptr;
    QWidget* empty = nullptr;
};
