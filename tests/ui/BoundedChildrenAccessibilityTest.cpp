#include "ui/BoundedChildrenAccessibility.h"

#include "common/CapturedLog.h"
#include "common/EventLoopWait.h"
#include "ui/ItemViewAccessibility.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A widget a screen reader reads, and what takes one of its children away while the reader is not looking.
struct LosingAChild {
    const char* name;
    std::function<QWidget*()> make;
    std::function<void(QWidget*)> takeAway;
};

QScrollArea* scrollAreaWithScrollBar() {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setMinimumHeight(400);
    area->setWidget(content);
    area->resize(200, 100);
    return area;
}

// A scroll area of the program's own kind, which Qt reads as a plain QAbstractScrollArea.
QAbstractScrollArea* canvasWithScrollBar() {
    auto* canvas = new QAbstractScrollArea;
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas->resize(200, 100);
    return canvas;
}

QMenu* menuOfThree() {
    auto* menu = new QMenu;
    for (const char* title : {"Settings…", "About Quillmere", "Quit"})
        menu->addAction(QString::fromUtf8(title));
    return menu;
}

QListView* listOfThree() {
    auto* list = new QListView;
    auto* names =
        new QStringListModel({QStringLiteral("Chat"), QStringLiteral("Mail"), QStringLiteral("Notes")}, list);
    list->setModel(names);
    return list;
}

QTableWidget* tableOfTwo() {
    auto* table = new QTableWidget(2, 1);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Chat")));
    table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Mail")));
    return table;
}

// A scroll area with a widget in the corner between its scroll bars, which it takes away.
template <typename Area> LosingAChild losingItsCorner(const char* name, Area* (*make)()) {
    return {name,
            [make] {
                Area* area = make();
                area->setCornerWidget(new QWidget);
                return area;
            },
            [](QWidget* w) { static_cast<QAbstractScrollArea*>(w)->setCornerWidget(nullptr); }};
}

const LosingAChild losingAChild[] = {
    losingItsCorner("scroll area losing its corner", scrollAreaWithScrollBar),
    losingItsCorner("scroll area of its own kind losing its corner", canvasWithScrollBar),
    {"menu losing its last entry", [] { return menuOfThree(); },
     [](QWidget* w) { w->removeAction(w->actions().last()); }},
    {"list losing its last row", [] { return listOfThree(); },
     [](QWidget* w) { static_cast<QListView*>(w)->model()->removeRow(2); }},
    {"table losing its last row", [] { return tableOfTwo(); },
     [](QWidget* w) { static_cast<QTableWidget*>(w)->removeRow(1); }},
};
} // namespace

// A screen reader counts a widget's children, one goes, and the reader asks for the last one it counted:
// it is told there is none (Qt 6.4 read past its list of a scroll area's children, and made up a header's
// cell past a table's), and every child still there answers as before, in its place.
TEST(BoundedChildrenAccessibility, AChildAskedForAfterItWentIsNone) {
    BoundedChildrenAccessibility::install();
    ItemViewAccessibility::install();
    for (const LosingAChild& kind : losingAChild) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<QWidget> widget(kind.make());
        widget->show();
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget.get());
        ASSERT_TRUE(read);
        int counted = 0;
        ASSERT_TRUE(waitUntil([&] { return (counted = read->childCount()) >= 2; }));
        kind.takeAway(widget.get());
        ASSERT_TRUE(waitUntil([&] { return read->childCount() < counted; }));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(widget.get()), read);

        const QStringList log = capturedLog([&] {
            EXPECT_EQ(read->child(counted - 1), nullptr);
            EXPECT_EQ(read->child(counted), nullptr);
            EXPECT_EQ(read->child(-1), nullptr);
        });
        EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
        for (int i = 0; i < read->childCount(); ++i) {
            QAccessibleInterface* child = read->child(i);
            ASSERT_TRUE(child) << i;
            EXPECT_EQ(child->parent(), read) << i;
            EXPECT_EQ(read->indexOfChild(child), i);
        }
    }
}

// A scroll area is told as Qt tells it, a client holding its viewport and its scroll bars' holders, but for
// a holder hidden with its scroll bar, which stays in the list, not showing: a reader that heard it show as
// the area was laid out still finds it when it hides.
TEST(BoundedChildrenAccessibility, AScrollAreaListsItsScrollBarsShownOrNot) {
    BoundedChildrenAccessibility::install();
    const std::unique_ptr<QScrollArea> area(scrollAreaWithScrollBar());
    area->show();
    ASSERT_TRUE(waitUntil([&] { return area->verticalScrollBar()->isVisible(); }));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(area.get());
    EXPECT_EQ(read->role(), QAccessible::Client);
    ASSERT_EQ(read->childCount(), 3);
    EXPECT_EQ(read->child(0)->object(), area->viewport());
    EXPECT_EQ(read->child(1)->object(), area->horizontalScrollBar()->parentWidget());
    EXPECT_TRUE(read->child(1)->state().invisible);
    QAccessibleInterface* vertical = read->child(2);
    EXPECT_EQ(vertical->object(), area->verticalScrollBar()->parentWidget());
    EXPECT_EQ(read->childAt(vertical->rect().center().x(), vertical->rect().center().y()), vertical);

    area->widget()->setMinimumHeight(10);
    ASSERT_TRUE(waitUntil([&] { return !area->verticalScrollBar()->isVisible(); }));
    EXPECT_EQ(read->childCount(), 3);
    EXPECT_EQ(read->indexOfChild(vertical), 2);
    EXPECT_TRUE(vertical->state().invisible);
}

// A one-line field asked for the word or sentence around a place, where Qt alone loops for good at the end
// of the text and at a space that starts it; elsewhere the answer is Qt's.
TEST(BoundedChildrenAccessibility, AOneLineFieldTellsTheWordAndSentenceAroundEveryPlace) {
    BoundedChildrenAccessibility::install();
    const struct {
        const char* text;
        int offset;
        QAccessible::TextBoundaryType boundary;
        const char* item;
        int start;
        int end;
    } cases[] = {
        {"Cal", 3, QAccessible::WordBoundary, "Cal", 0, 3},
        {"Cal", -1, QAccessible::WordBoundary, "Cal", 0, 3},
        {"Cal", -2, QAccessible::SentenceBoundary, "Cal", 0, 3}, // the caret, at the end
        {"Cal", 1, QAccessible::WordBoundary, "Cal", 0, 3},
        {"Ada Lovelace", 12, QAccessible::WordBoundary, "Lovelace", 4, 12},
        {"Ada Lovelace", 3, QAccessible::WordBoundary, " ", 3, 4},
        {"25m", 3, QAccessible::SentenceBoundary, "25m", 0, 3},
        {" ", 0, QAccessible::WordBoundary, " ", 0, 1},
        {"x ", 2, QAccessible::WordBoundary, " ", 1, 2},
        {"Cal", 4, QAccessible::WordBoundary, "", -1, -1},
        {"", 0, QAccessible::WordBoundary, "", -1, -1},
        {"Cal", 3, QAccessible::CharBoundary, "", -1, -1},
    };
    for (const auto& c : cases) {
        QLineEdit field(QString::fromUtf8(c.text));
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&field)->textInterface();
        ASSERT_TRUE(text);
        int start = -9;
        int end = -9;
        EXPECT_EQ(text->textAtOffset(c.offset, c.boundary, &start, &end), QString::fromUtf8(c.item))
            << c.text << " at " << c.offset;
        EXPECT_EQ(start, c.start) << c.text << " at " << c.offset;
        EXPECT_EQ(end, c.end) << c.text << " at " << c.offset;
    }
}
