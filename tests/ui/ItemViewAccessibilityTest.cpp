#include "ui/ItemViewAccessibility.h"

#include "common/CapturedLog.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTableWidget>
#include <array>
#include <gtest/gtest.h>

namespace {
// The rows (cells) of a view that a screen reader is told are on screen.
int showingRows(QWidget* view) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    if (!list) return -1;
    int showing = 0;
    for (int i = 0; i < list->childCount(); ++i) {
        const QAccessibleInterface* row = list->child(i);
        if (row && !row->state().invisible) ++showing;
    }
    return showing;
}

// Two rows, "Chat" and "Mail", as a list and as a table.
struct ChatAndMail {
    ChatAndMail() {
        list.setModel(&names);
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Chat")));
        table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("Mail")));
    }
    std::array<QAbstractItemView*, 2> both() { return {&list, &table}; }

    QStringListModel names{{QStringLiteral("Chat"), QStringLiteral("Mail")}};
    QListView list;
    QTableWidget table{2, 1};
};
} // namespace

// Lists and tables on pages of a stack, as the settings panes and setup steps are: a page not shown
// reports none of its rows showing, whether first asked while hidden or after being shown; a shown page
// reports its rows with Qt's own interface.
TEST(ItemViewAccessibility, OnlyTheRowsOfTheShownPageReportShowing) {
    ItemViewAccessibility::install();
    QStringListModel names({QStringLiteral("Chat"), QStringLiteral("Mail"), QStringLiteral("Notes")});
    QStackedWidget stack;
    stack.addWidget(new QLabel(QStringLiteral("General")));
    auto* list = new QListView;
    list->setModel(&names);
    stack.addWidget(list);
    auto* table = new QTableWidget(2, 1);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Chat")));
    table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Mail")));
    stack.addWidget(table);
    stack.resize(300, 300);
    stack.show();

    for (QWidget* view : {static_cast<QWidget*>(list), static_cast<QWidget*>(table)}) {
        EXPECT_EQ(showingRows(view), 0) << "first asked while hidden";
        EXPECT_GE(QAccessible::queryAccessibleInterface(view)->childCount(), 2);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(view)->state().invisible);
        // A screen reader knows the view by this id; one it found while the page was hidden must still
        // lead to the rows once the page is shown.
        const QAccessible::Id id = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(view));
        stack.setCurrentWidget(view);
        EXPECT_GE(showingRows(view), 2) << "shown";
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(view)->state().invisible);
        EXPECT_EQ(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(view)), id) << "shown";
        const QAccessibleInterface* shownRow = QAccessible::queryAccessibleInterface(view)->child(1);
        ASSERT_TRUE(shownRow);
        EXPECT_EQ(shownRow->parent(), QAccessible::queryAccessibleInterface(view));
        EXPECT_EQ(shownRow->parent()->indexOfChild(shownRow), 1);
        stack.setCurrentIndex(0);
        EXPECT_EQ(showingRows(view), 0) << "hidden again";
        EXPECT_EQ(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(view)), id) << "hidden again";
    }
    // A hidden list's rows keep what they say.
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(list);
    EXPECT_EQ(hidden->child(1)->text(QAccessible::Name), "Mail");
    EXPECT_EQ(hidden->child(1)->role(), QAccessible::ListItem);
    EXPECT_EQ(hidden->indexOfChild(hidden->child(2)), 2);
    EXPECT_EQ(hidden->child(3), nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(table)->child(3)->text(QAccessible::Name), "Chat")
        << "after the places of the headers";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->role(), QAccessible::List);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(table)->role(), QAccessible::Table);
}

// A combo box's choices are on screen only while its popup is open.
TEST(ItemViewAccessibility, AComboBoxsChoicesShowOnlyWhileItsPopupIsOpen) {
    ItemViewAccessibility::install();
    QComboBox combo;
    combo.addItems({QStringLiteral("12:45"), QStringLiteral("12:45 PM"), QStringLiteral("Mon 12:45")});
    combo.show();
    EXPECT_EQ(showingRows(combo.view()), 0);
    combo.showPopup();
    EXPECT_EQ(showingRows(combo.view()), 3);
    combo.hidePopup();
    EXPECT_EQ(showingRows(combo.view()), 0);
}

// A screen reader asks a list or table whether the cell at a row and column is selected, after the row
// went: Qt's AT-SPI bridge reads the cell it is given without checking for one, so the view gives a cell
// that is nowhere and not selected; the cells still there are Qt's own.
TEST(ItemViewAccessibility, ACellAskedForOutsideTheViewIsNothingSelected) {
    ItemViewAccessibility::install();
    ChatAndMail views;
    for (QAbstractItemView* view : views.both()) {
        SCOPED_TRACE(view->metaObject()->className());
        view->show();
        view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(view);
        QAccessibleTableInterface* cells = read->tableInterface();
        ASSERT_TRUE(cells);
        ASSERT_EQ(cells->rowCount(), 2);
        ASSERT_TRUE(cells->cellAt(1, 0));
        EXPECT_EQ(cells->cellAt(1, 0)->text(QAccessible::Name), "Mail");
        EXPECT_TRUE(cells->cellAt(1, 0)->tableCellInterface()->isSelected());
        const QStringList log = capturedLog([&] {
            for (const auto& [row, column] :
                 {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                QAccessibleInterface* gone = cells->cellAt(row, column);
                ASSERT_TRUE(gone && gone->tableCellInterface()) << row << "," << column;
                EXPECT_FALSE(gone->tableCellInterface()->isSelected());
                EXPECT_EQ(gone->tableCellInterface()->rowExtent(), 0);
                EXPECT_EQ(gone->tableCellInterface()->columnExtent(), 0);
                EXPECT_TRUE(gone->tableCellInterface()->columnHeaderCells().isEmpty());
                EXPECT_EQ(read->indexOfChild(gone), -1);
                EXPECT_TRUE(gone->state().invisible);
            }
        });
        EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
    }
}

// A view's own widgets (its viewport, the holders of its scroll bars) are none of its children: asked where
// one stands, a list or table says nowhere, without Qt's warning, while every row stays where it is.
TEST(ItemViewAccessibility, AViewsOwnWidgetsStandNowhereAmongItsRows) {
    ItemViewAccessibility::install();
    ChatAndMail views;
    for (QAbstractItemView* view : views.both()) {
        SCOPED_TRACE(view->metaObject()->className());
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->show();
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(view);
        const QStringList log = capturedLog([&] {
            for (QWidget* own : {view->viewport(), view->verticalScrollBar()->parentWidget()}) {
                QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(own);
                ASSERT_TRUE(widget);
                EXPECT_EQ(read->indexOfChild(widget), -1) << own->metaObject()->className();
            }
        });
        EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
        for (int i = 0; i < read->childCount(); ++i)
            EXPECT_EQ(read->indexOfChild(read->child(i)), i);
    }
}
