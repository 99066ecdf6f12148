/*
 * Checks the model behind the apps pane: which desktop entries it lists and in what order, how the
 * search narrows them, and how the selection is loaded and saved. A test writes entries and
 * settings through AppsFixture first and then builds a model, because the model is expected to
 * show what was there when it was made. Saved results are read back through storedWatched and not
 * from the model.
 */
#include "prefs/apps/AppsViewModel.h"

#include "AppsFixture.h"
#include "common/EventLoopWait.h"
#include "settings/AppConfig.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString emile = QStringLiteral("E\u0301mile"); // decomposed: sorts as the composed É
// U+FF21 is above the surrogate range but below U+1F600, so UTF-16 order would put the Smile name
// before this one and code point order puts it after.
const QString fullwidthA = QStringLiteral("\uFF21pp");
const QString smile = QStringLiteral("\U0001F600 Smile");

class AppsPaneModel : public ::testing::Test, protected AppsFixture {
protected:
    // The bases are built before this body runs, so the TempEnv is in place when the shared
    // AppConfig loads.
    AppsPaneModel() { AppConfig::shared().loadSettings(); }

    // Names chosen so that a case-folding, locale-aware or UTF-16 order, or no normalisation, each
    // give another order.
    void installSortingSet() {
        install(systemApps(), "zoom", "Zoom");
        install(systemApps(), "iterm", "iTerm");
        install(systemApps(), "eclair", "Eclair");
        install(systemApps(), "fax", "Fax");
        install(systemApps(), "apple", "apple");
        install(systemApps(), "emile", emile);
        install(systemApps(), "fullwidth", fullwidthA);
        install(systemApps(), "smile", smile);
    }
};

} // namespace

// One entry for each rule: NoDisplay keeps an app in the list, while Hidden, a type other than
// Application, a missing name or unreadable text keeps it out. A hidden entry in the user's folder
// also removes the system entry with the same id.
TEST_F(AppsPaneModel, InstalledAppsAreOnePerIdInCodePointOrder) {
    installSortingSet();
    install(systemApps(), "org.example.Editor", "Editor (system)");
    install(userApps(), "org.example.Editor", "Editor");
    install(userApps(), "mine", "Mine Only");
    install(systemApps(), "daemon", "Daemon Settings", "NoDisplay=true\n");
    install(systemApps(), "gone", "Gone");
    writeFile(userApps() + "/gone.desktop", "[Desktop Entry]\nHidden=true\n");
    install(systemApps(), "self-hidden", "Self Hidden", "Hidden=true\n");
    writeFile(systemApps() + "/broken.desktop", "\xff\xfe[Desktop Entry\nName=");
    writeFile(systemApps() + "/link.desktop",
              "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");
    writeFile(systemApps() + "/nameless.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");

    const AppsViewModel model;
    // Capitals come before small letters, so Zoom precedes apple. The decomposed name counts as
    // starting with É, U+00C9, and follows iTerm; without normalisation it would stand between
    // Editor and Fax.
    EXPECT_EQ(names(model.allApps()), (QStringList{"Daemon Settings", "Eclair", "Editor", "Fax", "Mine Only",
                                                   "Zoom", "apple", "iTerm", emile, fullwidthA, smile}));
    EXPECT_EQ(model.allApps()[2].bundleID, "org.example.Editor") << "the user's own entry wins its id";
    EXPECT_TRUE(model.selectedApps().isEmpty()) << "nothing stored, nothing monitored";
}

TEST_F(AppsPaneModel, SearchFiltersByContainedTextIgnoringCase) {
    installSortingSet();
    install(systemApps(), "calc", "Calculator App");
    AppsViewModel model;
    const struct {
        QString text;
        QStringList expected;
    } cases[] = {
        {"", names(model.allApps())},
        {"APP", {"Calculator App", "apple"}},
        {"e", {"Eclair", "apple", "iTerm", emile, smile}},
        {QStringLiteral("\u00E9mile"), {emile}},
        {"emile", {}},
        {" ", {"Calculator App", smile}},
        {"zzz", {}},
    };
    // The composed search text finds the decomposed name, but plain emile does not, so accents
    // count. A single space is searched for as it is, not trimmed away. The full-width name does
    // not match APP.
    for (const auto& c : cases) {
        model.setSearchText(c.text);
        EXPECT_EQ(names(model.filteredApps()), c.expected) << '"' << c.text.toStdString() << '"';
    }
    EXPECT_EQ(model.allApps().size(), 9) << "the search never changes the installed list";
}

TEST_F(AppsPaneModel, StoredListIsLoadedSortedAndKeepsAppsNoLongerInstalled) {
    install(systemApps(), "org.example.Mail", "Mail");
    // Stored out of order, and Gone has no desktop entry, so both the sorting and the keeping of a
    // missing app are seen.
    storeWatched(QList<WatchedApp>{app("org.example.Zed", "zed"), app("org.example.Mail", "Mail"),
                                   app("org.example.Gone", "Gone")});
    const AppsViewModel model;
    EXPECT_EQ(names(model.selectedApps()), (QStringList{"Gone", "Mail", "zed"}));
    EXPECT_TRUE(model.isSelected("org.example.Gone"));
}

TEST_F(AppsPaneModel, ToggleAndRemoveSaveAtOnce) {
    install(systemApps(), "org.example.Mail", "Mail");
    install(systemApps(), "org.example.Chat", "Chat");
    AppsViewModel model;
    // The list is sorted, so Chat is at 0 and Mail at 1. Toggling Mail first shows that the
    // selection is sorted again and not just appended to.
    const WatchedApp mail = model.allApps()[1];
    const WatchedApp chat = model.allApps()[0];
    ASSERT_EQ(mail.displayName, "Mail");

    model.toggleApp(mail);
    model.toggleApp(chat);
    EXPECT_EQ(names(model.selectedApps()), (QStringList{"Chat", "Mail"})) << "re-sorted after each toggle";
    ASSERT_TRUE(storedWatched());
    EXPECT_EQ(ids(*storedWatched()), (QStringList{"org.example.Chat", "org.example.Mail"}));
    EXPECT_EQ(names(*storedWatched()), (QStringList{"Chat", "Mail"}));

    model.toggleApp(app("org.example.Mail", "Another name"));
    EXPECT_EQ(ids(*storedWatched()), QStringList{"org.example.Chat"}) << "the bundleID is the identity";

    // With the file gone, a save would be seen as the file coming back. Mail was already toggled
    // off, so removing it must not cause one.
    ASSERT_TRUE(QFile::remove(*AppConfig::settingsFileURL()));
    model.removeApp(mail);
    EXPECT_FALSE(QFile::exists(*AppConfig::settingsFileURL())) << "removing what is not there writes nothing";

    model.removeApp(chat);
    EXPECT_TRUE(model.selectedApps().isEmpty());
    ASSERT_TRUE(storedWatched()) << "the last removal stores an empty list, not none";
    EXPECT_TRUE(storedWatched()->isEmpty());
}

TEST_F(AppsPaneModel, AChangedFolderIsSeenByTheNextModel) {
    install(systemApps(), "org.example.Mail", "Mail");
    EXPECT_EQ(names(AppsViewModel().allApps()), QStringList{"Mail"});
    install(userApps(), "org.example.New", "New");
    // Each try builds a new model, as the change to the folder may not be seen at the first one.
    EXPECT_TRUE(waitUntil([] { return names(AppsViewModel().allApps()) == QStringList{"Mail", "New"}; }));
}
