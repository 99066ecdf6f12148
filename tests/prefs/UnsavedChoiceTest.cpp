/*
 * Drives six preference panes through one failed write and one good write of the settings file.
 * For each pane a table row gives a way to build it, a click that changes one setting, and a
 * predicate that recognises the change. The loop resets the settings, shows the pane, puts a
 * folder where the file belongs, clicks, and looks for the error label. It then removes the folder
 * and stores an unrelated setting, which must carry the earlier change into the file and hide the
 * label.
 */
#include "PaneFixture.h"
#include "common/TextContrast.h"
#include "prefs/clock/PrefsClockView.h"
#include "prefs/design/DesignLayoutTab.h"
#include "prefs/design/InteractiveLayoutConfigView.h"
#include "prefs/design/PrefsDesignView.h"
#include "prefs/design/PrefsLayoutView.h"
#include "prefs/design/PrefsTransparencyView.h"
#include "prefs/general/PrefsGeneralView.h"
#include "prefs/timer/PrefsTimerView.h"
#include "ui/SaveErrorLabel.h"
#include "ui/SegmentedControl.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

namespace {
// Every pane that stores at once says under its controls that a change could not be written, and the next
// write that succeeds, from whichever pane, stores it and clears the message.
class UnsavedChoice : public PaneFixture {
protected:
    static QString settingsPath() { return *AppConfig::settingsFileURL(); }
    // A folder where the file belongs: every write fails.
    static void breakWrites() {
        // QFile::remove() gives false for a missing file, so the settings must have been written
        // at least once before this is called. The store() at the top of each round comes first
        // for that reason too.
        ASSERT_TRUE(QFile::remove(settingsPath()));
        ASSERT_TRUE(QDir().mkpath(settingsPath()));
    }
    static void mendWrites() { ASSERT_TRUE(QDir(settingsPath()).removeRecursively()); }

    // The predicate runs twice a round, on the settings loaded while writes fail and on those
    // parsed from the mended file, so one row describes both expectations.
    struct Case {
        const char* pane;
        std::function<std::unique_ptr<QWidget>(UnsavedChoice&)> show;
        std::function<void(QWidget*)> change;
        std::function<bool(const Settings&)> stored;
    };
    // Binds pane type and size now but builds the widget only when the row is run, after that
    // round's settings are stored.
    template <class Pane> static std::function<std::unique_ptr<QWidget>(UnsavedChoice&)> shown(QSize size) {
        return [size](UnsavedChoice& test) { return test.PaneFixture::show<Pane>(size); };
    }
};
} // namespace

TEST_F(UnsavedChoice, EveryPaneSaysWhyAChangeIsNotStoredUntilAWriteStoresIt) {
    const Case cases[] = {
        {"Design", shown<PrefsDesignView>({584, 700}),
         [](QWidget* pane) {
             static_cast<PrefsDesignView*>(pane)->layoutTab()->arrangeIcons()->segment(1)->click();
         },
         [](const Settings& s) { return s.cursorAppsOrientation == Orientation::vertical; }},
        {"Layout", shown<PrefsLayoutView>({660, 820}),
         [](QWidget* pane) {
             static_cast<PrefsLayoutView*>(pane)->configView()->stackIcons()->segment(1)->click();
         },
         [](const Settings& s) { return s.cursorAppsStackOrder == StackOrder::newestFirst; }},
        {"Transparency", shown<PrefsTransparencyView>({660, 380}),
         [](QWidget* pane) { static_cast<PrefsTransparencyView*>(pane)->stillCheckBox()->click(); },
         [](const Settings& s) { return s.cursorAdditionShowWhenStill == false; }},
        {"Timers", shown<PrefsTimerView>({520, 640}),
         [](QWidget* pane) { static_cast<PrefsTimerView*>(pane)->directionPicker()->segment(1)->click(); },
         [](const Settings& s) { return s.timerCountUp == true; }},
        {"Clock", shown<PrefsClockView>({520, 400}),
         [](QWidget* pane) { static_cast<PrefsClockView*>(pane)->enableSwitch()->click(); },
         [](const Settings& s) { return s.cursorAdditionShowClock == true; }},
        {"General", shown<PrefsGeneralView>({584, 500}),
         [](QWidget* pane) { static_cast<PrefsGeneralView*>(pane)->hideItemsDuringTypingBox()->click(); },
         [](const Settings& s) { return s.hideItemsDuringTyping == false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        // Each value is the opposite of what its row's click produces. Without the reset a click
        // could land on the choice already in force, and the predicate would hold without any
        // change.
        store([](Settings& s) {
            s.cursorAppsOrientation = Orientation::horizontal;
            s.cursorAppsStackOrder = StackOrder::oldestFirst;
            s.cursorAdditionShowWhenStill = true;
            s.timerCountUp = false;
            s.cursorAdditionShowClock = false;
            s.hideItemsDuringTyping = true;
        });
        const std::unique_ptr<QWidget> pane = c.show(*this);
        auto* message = pane->findChild<SaveErrorLabel*>();
        ASSERT_NE(message, nullptr);
        EXPECT_FALSE(message->isVisibleTo(pane.get()));
        breakWrites();

        // Takes whatever the click prints while the write fails and drops it, which keeps the test
        // output readable.
        testing::internal::CaptureStdout();
        c.change(pane.get());
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(message->isVisibleTo(pane.get()));
        // Only the start is compared. The reason after the last colon is left open.
        EXPECT_TRUE(message->text().startsWith(
            "Your choice could not be saved: Could not write the settings file " + settingsPath() + ": "))
            << message->text().toStdString();
        EXPECT_TRUE(readsInHueOf(message->palette().color(QPalette::WindowText), Look::red(pane->palette()),
                                 pane->palette().color(QPalette::Window)));
        // The path is still a folder here, so the changed value cannot come from the file. It has
        // to survive in memory.
        EXPECT_TRUE(c.stored(AppConfig::shared().loadSettings())) << "a load keeps the change";

        mendWrites();
        // Touches a field that no row uses, so the pane's own change reaches the file only if the
        // unsaved settings are written along with it.
        store([](Settings& s) { s.mouseMoveTolerance = 42; });
        EXPECT_FALSE(message->isVisibleTo(pane.get())) << "a write that succeeds clears the message";
        // Parses the bytes on disk and goes round loadSettings(), which would also answer from
        // memory. A file that cannot be opened gives empty bytes.
        const Settings file = SettingsCoder::fromXml([] {
            QFile f(settingsPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }());
        EXPECT_TRUE(c.stored(file)) << "the change is in the file";
        EXPECT_EQ(file.mouseMoveTolerance, 42);
    }
}
