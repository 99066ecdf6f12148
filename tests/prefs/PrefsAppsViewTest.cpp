/*
 * Drives the apps pane as a user would, with mouse, keyboard and accessibility calls, against
 * desktop entries installed in the fixture's folders. A tick in the list of all apps has to show
 * up in the monitored list, the count badge and the stored settings, and a removal on the
 * monitored side has to untick the app again. Entries and stored apps are set up before open(),
 * because the pane reads them as it is built. Where a folder changes in the middle of a test, the
 * test first waits until a new AppsViewModel sees the change.
 */
#include "prefs/apps/PrefsAppsView.h"

#include "AppsFixture.h"
#include "common/EventLoopWait.h"
#include "prefs/apps/AppsViewModel.h"
#include "settings/AppConfig.h"
#include "ui/AllAppsList.h"
#include "ui/MonitoredAppsList.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class AppsPane : public ::testing::Test, protected AppsFixture {
protected:
    AppsPane() {
        AppConfig::shared().loadSettings();
        install(systemApps(), "org.example.Mail", "Mail");
        install(systemApps(), "org.example.Chat", "Chat");
        install(systemApps(), "org.example.Foo", "Foo.apple.app");
    }

    // Shows a new pane, as a new settings window would.
    PrefsAppsView& open() {
        // The pane is a member of the derived class, so it is destroyed before the AppsFixture
        // base that holds its surroundings.
        pane = std::make_unique<PrefsAppsView>();
        pane->resize(PrefsAppsView::minimumPaneSize);
        pane->show();
        // Clicks are aimed at row rectangles, which need a window that is laid out and on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get(), stretchedDeadline(5000)));
        return *pane;
    }
    // Reads the names from the list's model, in row order, so rows scrolled out of view count too.
    static QStringList shownNames(const QAbstractItemView* list) {
        QStringList out;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            out << list->model()->index(row, 0).data().toString();
        return out;
    }
    static QStringList ticked(const QAbstractItemView* list) {
        QStringList out;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked)
                out << index.data().toString();
        }
        return out;
    }
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list. The offset moves it away from the row's centre.
    static void clickRow(QAbstractItemView* list, int row, QPoint offset = {}) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center() + offset);
    }
    // Keys add to the text already there: "AI" followed by "zzz" leaves "AIzzz" in the field.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    std::unique_ptr<PrefsAppsView> pane;
};

} // namespace

TEST_F(AppsPane, ClickingARowTicksItAndMonitorsTheApp) {
    PrefsAppsView& view = open();
    // Rows are in order of name, which makes Mail row 2. "Foo.apple.app" loses ".app" twice, once
    // inside ".apple", and leaves "Foole"; the tool tip keeps the full name.
    EXPECT_EQ(shownNames(view.allAppsList()), (QStringList{"Chat", "Foole", "Mail"}))
        << "every .app is dropped";
    EXPECT_EQ(view.allAppsList()->model()->index(1, 0).data(Qt::ToolTipRole), "Foo.apple.app");
    EXPECT_EQ(view.countBadge()->text(), "0");
    EXPECT_TRUE(view.emptyNote()->isVisible());

    // Well left of the centre, to show that a click elsewhere on the row ticks it as well.
    clickRow(view.allAppsList(), 2, {-60, 0});
    EXPECT_EQ(ticked(view.allAppsList()), QStringList{"Mail"});
    EXPECT_EQ(shownNames(view.monitoredAppsList()), QStringList{"Mail"});
    EXPECT_EQ(view.countBadge()->text(), "1");
    EXPECT_FALSE(view.emptyNote()->isVisible());
    ASSERT_TRUE(storedWatched());
    EXPECT_EQ(ids(*storedWatched()), QStringList{"org.example.Mail"});

    clickRow(view.allAppsList(), 0);
    EXPECT_EQ(names(*storedWatched()), (QStringList{"Chat", "Mail"}));
    clickRow(view.allAppsList(), 2);
    EXPECT_EQ(names(*storedWatched()), QStringList{"Chat"}) << "a second click unticks";
    EXPECT_EQ(ticked(view.allAppsList()), QStringList{"Chat"});
}

TEST_F(AppsPane, KeyboardTicksWithSpaceOnly) {
    PrefsAppsView& view = open();
    AllAppsList* list = view.allAppsList();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(ticked(list).isEmpty()) << "moving and select-all tick nothing";
    // Space acts on the current row alone, even after select-all, hence the size of 1.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(ticked(list).size(), 1);
    EXPECT_EQ(view.model().selectedApps().size(), 1);
}

TEST_F(AppsPane, SearchNarrowsTheListAndClears) {
    PrefsAppsView& view = open();
    EXPECT_FALSE(view.clearSearchButton()->isVisible());
    // Matches inside the name and ignores case: "AI" is found in "Mail" but not in "Chat" or
    // "Foole".
    type(view.searchField(), "AI");
    EXPECT_EQ(shownNames(view.allAppsList()), QStringList{"Mail"});
    EXPECT_TRUE(view.clearSearchButton()->isVisible());
    EXPECT_FALSE(view.noMatchNote()->isVisible());

    type(view.searchField(), "zzz");
    EXPECT_TRUE(shownNames(view.allAppsList()).isEmpty());
    EXPECT_TRUE(view.noMatchNote()->isVisible());
    EXPECT_EQ(view.noMatchNote()->text(), "No apps match your search");

    QTest::mouseClick(view.clearSearchButton(), Qt::LeftButton);
    EXPECT_EQ(view.searchField()->text(), "");
    EXPECT_EQ(shownNames(view.allAppsList()).size(), 3);
    EXPECT_FALSE(view.clearSearchButton()->isVisible());
    EXPECT_FALSE(view.noMatchNote()->isVisible());
}

// A screen reader sets the field's text through its editable-text interface, not by typing; the list
// follows it all the same.
TEST_F(AppsPane, TextSetByAScreenReaderNarrowsTheListAsTypingDoes) {
    PrefsAppsView& view = open();
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(view.searchField());
    ASSERT_TRUE(field && field->editableTextInterface());
    // The accessibility interface sets the whole text, for which QLineEdit sends textChanged but
    // not textEdited. A pane that listened to textEdited alone would miss it.
    field->editableTextInterface()->replaceText(0, 0, "ha");
    EXPECT_EQ(shownNames(view.allAppsList()), QStringList{"Chat"});
    EXPECT_TRUE(view.clearSearchButton()->isVisible());
    field->editableTextInterface()->insertText(0, "zz");
    EXPECT_TRUE(shownNames(view.allAppsList()).isEmpty());
    EXPECT_TRUE(view.noMatchNote()->isVisible());
    // The field holds "zzha" by now, so removing positions 0 to 4 empties it and brings back all
    // three apps.
    field->editableTextInterface()->deleteText(0, 4);
    EXPECT_EQ(shownNames(view.allAppsList()).size(), 3);
    EXPECT_EQ(view.model().searchText(), "");
}

TEST_F(AppsPane, NothingInstalledShowsNoNote) {
    QFile::remove(systemApps() + "/org.example.Mail.desktop");
    QFile::remove(systemApps() + "/org.example.Chat.desktop");
    QFile::remove(systemApps() + "/org.example.Foo.desktop");
    // The pane reads the folders afresh once their change has been noticed.
    ASSERT_TRUE(QTest::qWaitFor([] { return AppsViewModel().allApps().isEmpty(); }, stretchedDeadline(5000)));
    PrefsAppsView& view = open();
    // An empty list without a search is not a failed search, so this note stays away. The other
    // note is about the monitored list, which is empty too.
    EXPECT_FALSE(view.noMatchNote()->isVisible());
    EXPECT_TRUE(view.emptyNote()->isVisible());
}

TEST_F(AppsPane, MonitoredRowsAreRemovedByTheirButtonOrDelete) {
    // Stored as Mail, Chat, Gone but shown by name. Gone has no desktop entry, so it appears among
    // the monitored apps and not among the ticked ones.
    storeWatched(QList<WatchedApp>{{{}, {}, "org.example.Mail", "Mail"},
                                   {{}, {}, "org.example.Chat", "Chat"},
                                   {{}, {}, "org.example.Gone", "Gone"}});
    PrefsAppsView& view = open();
    MonitoredAppsList* list = view.monitoredAppsList();
    EXPECT_EQ(shownNames(list), (QStringList{"Chat", "Gone", "Mail"})) << "an app no longer installed stays";
    EXPECT_EQ(ticked(view.allAppsList()), (QStringList{"Chat", "Mail"}));
    EXPECT_EQ(view.countBadge()->text(), "3");
    EXPECT_FALSE(list->removeButton()->isVisible()) << "no button until the pointer is over a row";

    const QRect gone = list->visualRect(list->model()->index(1, 0));
    QTest::mouseMove(list->viewport(), gone.center());
    // The list has one remove button, which moves to the row under the pointer and takes its name
    // from it. The hover is handled in the event loop, so the button has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->removeButton()->isVisible(); }, stretchedDeadline(5000)));
    EXPECT_EQ(list->removeButton()->accessibleName(), "Remove Gone");
    QTest::mouseClick(list->removeButton(), Qt::LeftButton);
    EXPECT_EQ(names(*storedWatched()), (QStringList{"Chat", "Mail"}));

    list->setFocus();
    // Delete removes the current row, here Chat, so the current row has to be set first.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(names(*storedWatched()), QStringList{"Mail"});
    EXPECT_EQ(view.countBadge()->text(), "1");
    EXPECT_EQ(ticked(view.allAppsList()), QStringList{"Mail"});
}

TEST_F(AppsPane, EveryControlHasAnAccessibleName) {
    PrefsAppsView& view = open();
    type(view.searchField(), "a");
    // findChildren() also returns hidden widgets, so a control that appears only at times, such as
    // the remove button, is checked as well.
    for (QWidget* widget : view.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QAbstractItemView*>(widget);
        if (!control) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(accessible);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << widget->metaObject()->className();
    }
}

TEST_F(AppsPane, TheEmptyStateStandsFortyBelowTheTopOfItsList) {
    PrefsAppsView& view = open();
    MonitoredAppsList* list = view.monitoredAppsList();
    ASSERT_TRUE(view.emptyNote()->isVisible());
    // Measured from the viewport, which leaves out the list's frame. Both positions are mapped to
    // the pane, since the note and the list may have different parents.
    const int listTop = list->viewport()->mapTo(&view, QPoint()).y();
    EXPECT_EQ(view.emptyNote()->mapTo(&view, QPoint()).y() - listTop, 40);
}

TEST_F(AppsPane, NamesFromDesktopEntriesAreShownAsTheyAreWritten) {
    // If this were read as rich text it would show as "Loud & Co"; the tests below expect the tags
    // and the entity to appear literally.
    const QString name = "<b>Loud</b> &amp; <i>Co</i>";
    install(systemApps(), "org.example.Loud", name);
    storeWatched(QList<WatchedApp>{{{}, {}, "org.example.Loud", name}});
    // Four are the three apps from the fixture's constructor and this one.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return AppsViewModel().allApps().size() == 4; }, stretchedDeadline(5000)));
    PrefsAppsView& view = open();
    // What a tool tip shows of its text, read the way QToolTip reads it.
    const auto shown = [](const QString& text) {
        if (!Qt::mightBeRichText(text)) return text;
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    };
    for (QAbstractItemView* list : {static_cast<QAbstractItemView*>(view.allAppsList()),
                                    static_cast<QAbstractItemView*>(view.monitoredAppsList())}) {
        // "<" sorts before the letters, so the name stands in row 0 of both lists.
        const QModelIndex row = list->model()->index(0, 0);
        ASSERT_EQ(row.data().toString(), name) << "the listed name";
        const QPoint at = list->visualRect(row).center();
        // Sending the help event directly avoids waiting for the hover delay, and the tip's text
        // can be read as soon as sendEvent() returns.
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        EXPECT_EQ(shown(QToolTip::text()), name) << "the tool tip";
        QToolTip::hideText();
    }
    QTest::mouseMove(
        view.monitoredAppsList()->viewport(),
        view.monitoredAppsList()->visualRect(view.monitoredAppsList()->model()->index(0, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.monitoredAppsList()->removeButton()->isVisible(); },
                                stretchedDeadline(5000)));
    EXPECT_EQ(shown(view.monitoredAppsList()->removeButton()->toolTip()), "Stop monitoring " + name);
}
