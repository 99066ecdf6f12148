/*
 * Drives the permissions panel with fake permissions, both as an exclusive panel in its own window
 * and embedded in the settings. A test sets the fake's flags, shows the panel, and then either
 * calls refreshPermissions() or waits for the panel's own polling to pick up a change. Closing is
 * observed through the closePopover callback, which the tests count. Order matters: an exclusive
 * panel that finds both permissions granted closes itself, so a test that needs it open withholds
 * one before showing it.
 */
#include "common/EventLoopWait.h"
#include "common/TextContrast.h"
#include "fakes/FakePermissions.h"
#include "prefs/system/PermissionRow.h"
#include "prefs/system/PrefsSystemConfigVC.h"
#include "ui/Look.h"
#include "ui/PermissionStatus.h"
#include "ui/SystemSettingsLink.h"
#include "ui/TintedLabel.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The panel as the shell shows it: alone in a window of its own that it closes through closePopover.
class PermissionsPanelView : public ::testing::Test {
protected:
    void present(bool exclusive) {
        panel.setExclusive(exclusive);
        holder = std::make_unique<QWidget>();
        // Parenting hands the view to the holder, which deletes it. The holder is declared after
        // the panel and so goes first, while the panel still exists.
        panel.view()->setParent(holder.get());
        panel.closePopover = [this] {
            ++closes;
            holder->close();
        };
        holder->show();
    }
    // Gives the alert up to 2 s to appear, then returns whatever the panel has, which is null if
    // none was opened. Callers therefore assert on the result before using it.
    QMessageBox* alert() {
        waitUntil([&] { return panel.closeAlert() && panel.closeAlert()->isVisible(); }, 2000);
        return panel.closeAlert();
    }
    // Finds a button of the open alert by its exact text, or returns null. It goes through
    // alert(), so it also waits for the alert to appear.
    QPushButton* answer(const QString& title) {
        for (QAbstractButton* button : alert()->buttons())
            if (button->text() == title) return qobject_cast<QPushButton*>(button);
        return nullptr;
    }

    // Declared before the panel, so the fake is in place when the panel is constructed and is
    // still there when it is destroyed.
    FakePermissions permissions;
    PrefsSystemConfigVC panel;
    std::unique_ptr<QWidget> holder;
    int closes = 0;
};

} // namespace

TEST_F(PermissionsPanelView, RowsShowEachPermissionAndHelpWhileOneIsMissing) {
    struct Case {
        bool accessibility, input;
    };
    // All four combinations, each with a new panel, so what is read is the state at opening and
    // not a change. With accessibility alone granted, its row says Enabled without a button, the
    // other row offers its button, and the help stays visible.
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        permissions.accessibility = c.accessibility;
        permissions.inputMonitoring = c.input;
        PrefsSystemConfigVC each;
        QWidget window;
        each.view()->setParent(&window);
        window.show();
        for (const auto& [row, granted] : {std::pair{each.accessibilityRow, c.accessibility},
                                           std::pair{each.inputMonitoringRow, c.input}}) {
            SCOPED_TRACE(row->accessibleName().toStdString() + (granted ? " granted" : " missing"));
            EXPECT_EQ(row->statusLabel()->text(), granted ? "Enabled" : "Not Enabled");
            EXPECT_EQ(row->button()->isVisibleTo(&window), !granted);
        }
        const bool missing = !(c.accessibility && c.input);
        EXPECT_EQ(each.moreInfoText->isVisibleTo(&window), missing);
        EXPECT_EQ(each.moreInfoButton->isVisibleTo(&window), missing);
        EXPECT_EQ(each.moreInfoText->text(), PermissionRow::helpNote);
    }
}

// Withdrawn while the panel is open, a permission's row turns orange again but its button stays hidden;
// an embedded panel never closes by itself.
TEST_F(PermissionsPanelView, AWithdrawnPermissionKeepsItsButtonHidden) {
    present(false);
    permissions.accessibility = false;
    // An embedded panel does not poll, so the check has to be asked for.
    panel.refreshPermissions();
    EXPECT_EQ(panel.accessibilityRow->statusLabel()->text(), "Not Enabled");
    // Compares the hue against the window's background rather than the exact colour.
    EXPECT_TRUE(readsInHueOf(panel.accessibilityRow->statusLabel()->palette().color(QPalette::WindowText),
                             Look::orange(holder->palette()), holder->palette().color(QPalette::Window)));
    EXPECT_FALSE(panel.accessibilityRow->button()->isVisibleTo(holder.get()));
    EXPECT_TRUE(panel.moreInfoButton->isVisibleTo(holder.get()));
    // Both are granted again, the state in which an exclusive panel would close.
    permissions.accessibility = true;
    panel.refreshPermissions();
    EXPECT_EQ(closes, 0);
}

// Limited input is granted: the row says why and what to do, and the panel, alone by the tray icon, still
// closes by itself.
TEST_F(PermissionsPanelView, InputLimitedOnAWaylandSessionSaysWhyAndStillCountsAsGranted) {
    // Held back so that the panel stays open while the row is examined; limited input counts as
    // granted, and with accessibility as well the panel would close at its first check.
    permissions.accessibility = false;
    permissions.inputLimited = true;
    present(true);
    PermissionRow* row = panel.inputMonitoringRow;
    EXPECT_EQ(row->statusLabel()->text(), "Limited");
    EXPECT_TRUE(readsInHueOf(row->statusLabel()->palette().color(QPalette::WindowText),
                             Look::orange(holder->palette()), holder->palette().color(QPalette::Window)));
    EXPECT_TRUE(row->limitLabel()->isVisibleTo(holder.get()));
    EXPECT_EQ(row->limitLabel()->text(), PermissionStatus::limitedInput);
    EXPECT_EQ(row->accessibleDescription(), PermissionStatus::limitedInput);
    EXPECT_FALSE(row->button()->isVisibleTo(holder.get()));
    EXPECT_FALSE(panel.accessibilityRow->limitLabel()->isVisibleTo(holder.get()));
    permissions.accessibility = true;
    panel.refreshPermissions();
    // The wait is shorter than the 5 s between checks, so the refresh above is what closes the
    // panel.
    EXPECT_TRUE(waitUntil([&] { return closes == 1; }, 2000));
}

TEST_F(PermissionsPanelView, ButtonsShowOurHelpTexts) {
    permissions.accessibility = permissions.inputMonitoring = false;
    present(true);
    // Collects the texts of the visible message boxes and closes them, so that the next click is
    // judged by its own box alone. This relies on click() returning while the box is still open.
    const auto shownTexts = [] {
        QStringList texts;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                texts << box->text();
                box->close();
            }
        return texts;
    };
    const QString accessibility = SystemSettingsLink::helpText(SystemSettingsLink::accessibility);
    const QString input = SystemSettingsLink::helpText(SystemSettingsLink::inputMonitoring);
    panel.accessibilityRow->button()->click();
    EXPECT_EQ(shownTexts(), QStringList{accessibility});
    panel.inputMonitoringRow->button()->click();
    EXPECT_EQ(shownTexts(), QStringList{input});
    panel.moreInfoButton->click();
    EXPECT_EQ(shownTexts(), QStringList{accessibility + "\n\n" + input});
}

TEST_F(PermissionsPanelView, TheModesDifferInCloseButtonPollingAndSize) {
    for (const bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "embedded");
        PrefsSystemConfigVC each;
        each.setExclusive(exclusive);
        QWidget* view = each.view();
        // The view is not shown here; isVisibleTo() tells whether the button would appear if it
        // were.
        EXPECT_EQ(each.closeButton->isVisibleTo(view), exclusive);
        EXPECT_EQ(each.closeButton->accessibleName(), "Close");
        EXPECT_EQ(each.isRefreshing(), exclusive);
        EXPECT_EQ(each.preferredSize().isValid(), exclusive);
        if (exclusive) {
            EXPECT_GE(view->minimumHeight(), PrefsSystemConfigVC::minimumPreferredHeight);
        }
    }
}

TEST_F(PermissionsPanelView, PreferredSizeKeepsItsWidthAndLeavesRoomBelow) {
    // The height is the fitting one plus 48, but at least 380: 300 + 48 = 348 is raised to 380,
    // and 400 + 48 = 448 stands. A current width of 520 is kept over the fitting 400, while a
    // current width of 0 leaves the fitting one.
    const struct {
        QSize fitting, current, preferred;
    } cases[] = {
        {{400, 300}, {0, 0}, {400, 380}},
        {{400, 400}, {0, 0}, {400, 448}},
        {{400, 400}, {520, 448}, {520, 448}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrefsSystemConfigVC::preferredContentSize(c.fitting, c.current), c.preferred);
}

TEST_F(PermissionsPanelView, ClosesByItselfOnceBothAreGranted) {
    permissions.accessibility = false;
    present(true);
    EXPECT_TRUE(panel.isRefreshing());
    permissions.accessibility = true;
    // The next check, 5 s on.
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }, 8000));
    EXPECT_FALSE(panel.isRefreshing());

    PrefsSystemConfigVC granted;
    granted.setExclusive(true);
    int closed = 0;
    granted.closePopover = [&] { ++closed; };
    std::unique_ptr<QWidget> view(granted.view());
    view->show();
    // One second is well short of the 5 s between checks, so a later check cannot be what closes
    // it.
    EXPECT_TRUE(waitUntil([&] { return closed == 1; }, 1000)) << "the first check, as it is shown, closes it";
}

TEST_F(PermissionsPanelView, ClosingByHandWhileOneIsMissingAsksFirst) {
    permissions.inputMonitoring = false;
    present(true);
    panel.closeButton->click();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->text(), "Quillmere is not fully configured");
    EXPECT_EQ(
        alert()->informativeText(),
        "Quillmere will not function properly until these settings are enabled. Are you sure you'd like "
        "to close this panel?");
    EXPECT_EQ(alert()->icon(), QMessageBox::Critical);
    // The alert belongs to the window around the panel, not to the panel's view.
    EXPECT_EQ(alert()->parentWidget(), holder.get());
    ASSERT_TRUE(answer("Continue Configuring"));
    answer("Continue Configuring")->click();
    // The panel lets go of the alert once it is answered, so the second click below opens a new
    // one.
    EXPECT_TRUE(waitUntil([&] { return !panel.closeAlert(); }, 2000));
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(panel.isRefreshing()) << "it goes on checking";

    panel.closeButton->click();
    ASSERT_TRUE(answer("Configure Later in Quillmere Settings"));
    answer("Configure Later in Quillmere Settings")->click();
    // Input monitoring is still missing, so this close can only come from the answer and not from
    // a check.
    EXPECT_TRUE(waitUntil([&] { return closes == 1; }, 2000));
    EXPECT_FALSE(panel.isRefreshing()) << "gone from the screen, it stops";

    // Granted by now: the button closes at once.
    PrefsSystemConfigVC other;
    permissions.inputMonitoring = true;
    int closed = 0;
    other.closePopover = [&] { ++closed; };
    other.setExclusive(true);
    std::unique_ptr<QWidget> view(other.view());
    // The view was never shown. With both granted there is nothing to ask, so closing needs no
    // window for an alert.
    other.closeAction();
    EXPECT_EQ(closed, 1);
}

TEST_F(PermissionsPanelView, WithoutAWindowClosingDoesNothing) {
    permissions.accessibility = false;
    panel.setExclusive(true);
    // Set so that a close would be counted; the zero below then means that nothing was called.
    panel.closePopover = [this] { ++closes; };
    std::unique_ptr<QWidget> view(panel.view());
    panel.closeAction();
    EXPECT_FALSE(panel.closeAlert());
    EXPECT_EQ(closes, 0);
}
