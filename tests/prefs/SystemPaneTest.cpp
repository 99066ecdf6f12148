/*
 * Checks the pane for permissions, privacy choices and the deletion of analytics data, comparing
 * its widgets with the settings file, the consent notifications and the requests that reach a
 * local HTTP server. The fixture holds faked permissions, an identity and a deletion service that
 * talks to that server, and makePane() joins them to a pane. What a test stores or queues goes in
 * before the pane is shown or its button pressed, because the pane reads the stored choices as it
 * is shown. Answers of the service come through the event loop, so tests wait for the request to
 * end before they look at the result.
 */
#include "PrefsFixture.h"
#include "common/EventLoopWait.h"
#include "common/SmallFileSystem.h"
#include "common/TextContrast.h"
#include "fakes/FakePermissions.h"
#include "fakes/FakeScreens.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/NotificationCenter.h"
#include "platform/common/UserDefaults.h"
#include "prefs/PrefsPaneFactories.h"
#include "prefs/PrefsPanel.h"
#include "prefs/SettingsWindowController.h"
#include "prefs/system/PermissionRow.h"
#include "prefs/system/PrefsSystemView.h"
#include "services/DataDeletionService.h"
#include "services/StoredDates.h"
#include "settings/NotificationNames.h"
#include "settings/SettingsCoder.h"
#include "ui/PermissionStatus.h"
#include "ui/SaveErrorLabel.h"
#include "ui/SymbolView.h"
#include "ui/SystemSettingsLink.h"
#include "ui/TintedLabel.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

namespace {

// Where the program would send the user's browser.
class OpenedPages : public QObject {
    Q_OBJECT
public:
    // Both schemes are caught, so an http address that should have been refused would show up in
    // pages too. Qt calls the handler by its name, "open", which is why the class has Q_OBJECT and
    // a slot, and why the file includes its own moc output at the end.
    OpenedPages() {
        for (const char* scheme : {"https", "http"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Handling of both schemes goes back to the platform, so the next case starts with a list and
    // a handler of its own.
    ~OpenedPages() override {
        for (const char* scheme : {"https", "http"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> pages;

public slots:
    void open(const QUrl& url) { pages << url; }
};

// An empty value means that no choice is stored, which differs from a stored false when two sets
// are compared. Sets read from the boxes have a value in each place, as a box is either ticked or
// not.
struct Choices {
    std::optional<bool> analytics, experimental, email;
    bool operator==(const Choices&) const = default;
};

// Lies far enough in the past that a date written during a test differs from it, even if dates are
// kept to the second.
const QString oldConsent = QStringLiteral("2020-01-01T00:00:00Z");

class SystemPane : public PrefsFixture {
protected:
    SystemPane() {
        consentObserver = NotificationCenter::defaultCenter().observe(
            NotificationNames::analyticsConsentDidChange, [this] { ++consentPosts; });
    }
    // Opening the first-time setup is replaced by a counter. The pane refers to the fixture's
    // service and counter, so it has to go before the fixture does, as a local pointer in a test
    // body does.
    std::unique_ptr<PrefsSystemView> makePane() {
        auto pane = std::make_unique<PrefsSystemView>(deletion, [this] { ++setupOpened; });
        pane->show();
        return pane;
    }
    // Writes the choices behind the pane's back, with the old consent date beside them. A date
    // that has changed later shows that the pane recorded a new consent.
    static void store(const Choices& choices) {
        AppConfig::shared().saveSettings([&](Settings& s) {
            s.analyticsOptedIn = choices.analytics;
            s.experimentalFeaturesOptedIn = choices.experimental;
            s.emailMarketingOptedIn = choices.email;
            s.privacyConsentDate = oldConsent;
        });
    }
    static Choices storedChoices() {
        const Settings s = stored();
        return {s.analyticsOptedIn, s.experimentalFeaturesOptedIn, s.emailMarketingOptedIn};
    }
    // An absent choice cannot be told from a stored one here: the box shows its default, which is
    // on for analytics and e-mail and off for the experimental features.
    static Choices shown(const PrefsSystemView& pane) {
        return {pane.analyticsBox->isChecked(), pane.experimentalBox->isChecked(),
                pane.emailBox->isChecked()};
    }
    static QString settingsPath() { return *AppConfig::settingsFileURL(); }
    // The raw file, because loadSettings can return a choice that is in force in memory although
    // the file could not take it. A file that cannot be opened gives empty bytes, so callers check
    // for that before they compare.
    static QByteArray settingsBytes() {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Filters by visibility, since a closed box can remain among the top-level widgets until it is
    // deleted.
    static QList<QMessageBox*> helpBoxes() {
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) boxes << box;
        return boxes;
    }
    static void closeHelpBoxes() {
        for (QMessageBox* box : helpBoxes())
            box->close();
        // Lets the events that follow the closing run, so that the next count starts from none.
        QApplication::processEvents();
    }

    FakePermissions permissions;
    // This server hides the base fixture's member of the same name, which is the hot key server.
    // It and the identity are declared before the service, whose initialiser asks the server for
    // its address; the service then reads the identity through the fixture, so a test can change
    // it between requests.
    LoopbackHttpServer server;
    QString identity = QStringLiteral("id-7");
    DataDeletionService deletion{server.url().toString(), [this] { return identity; }};
    NotificationCenter::Token consentObserver;
    int consentPosts = 0;
    int setupOpened = 0;
};

} // namespace

TEST_F(SystemPane, PermissionRowsHelpAndTheirPoll) {
    struct Case {
        bool accessibility, input;
    };
    auto pane = makePane();
    // The four combinations show that the rows are independent while the help line depends on
    // both. With {true, false} the first row is enabled and has no button, the second has its
    // button, and the help line shows because one permission is missing.
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        permissions.accessibility = c.accessibility;
        permissions.inputMonitoring = c.input;
        pane->refreshPermissions();
        for (const auto& [row, granted] : {std::pair{pane->accessibilityRow, c.accessibility},
                                           std::pair{pane->inputMonitoringRow, c.input}}) {
            SCOPED_TRACE(row->accessibleName().toStdString() + (granted ? " granted" : " missing"));
            EXPECT_EQ(row->statusLabel()->text(), granted ? "Enabled" : "Not Enabled");
            EXPECT_EQ(row->statusSymbol()->shownSymbol(),
                      granted ? SymbolIcon::Symbol::checkmarkCircleFill
                              : SymbolIcon::Symbol::exclamationmarkTriangleFill);
            EXPECT_TRUE(readsInHueOf(row->statusLabel()->palette().color(QPalette::WindowText),
                                     granted ? Look::green(pane->palette()) : Look::orange(pane->palette()),
                                     pane->palette().color(QPalette::Window)));
            // isVisibleTo() asks whether the button would show if the pane did, so the answer
            // depends on what the pane hides and not on the state of its window.
            EXPECT_EQ(row->button()->isVisibleTo(pane.get()), !granted);
        }
        EXPECT_EQ(pane->helpSection->isVisibleTo(pane.get()), !(c.accessibility && c.input));
    }
    EXPECT_EQ(pane->accessibilityRow->accessibleName(), "Notifications");
    EXPECT_EQ(pane->accessibilityRow->accessibleDescription(), "Required for notification tracking");
    EXPECT_EQ(pane->inputMonitoringRow->accessibleDescription(), "Required for keyboard shortcuts");

    // A permission withdrawn while the pane is shown turns up at the next check, within about 2 s.
    permissions.accessibility = true;
    permissions.inputMonitoring = true;
    // Both permissions are granted and taken in first, then one is withdrawn without a refresh, so
    // only the pane's own poll can bring the help line back. The 4 s allowed cover about two of
    // its checks.
    pane->refreshPermissions();
    permissions.accessibility = false;
    EXPECT_TRUE(waitUntil([&] { return pane->helpSection->isVisibleTo(pane.get()); }, 4000));
    EXPECT_TRUE(pane->accessibilityRow->button()->isVisibleTo(pane.get()));
    // Gone from the screen, it stops asking; back again, it asks at once.
    pane->hide();
    permissions.accessibility = true;
    pane->show();
    // Looked at without waiting: the check has to run as part of showing the pane, since the poll
    // alone would leave the old state up for a while.
    EXPECT_FALSE(pane->helpSection->isVisibleTo(pane.get()));
}

// On a Wayland session global input is granted, but only over X11 windows: the row says so, why and what
// to do, to the eye and to a screen reader; nothing is asked for.
TEST_F(SystemPane, InputLimitedOnAWaylandSessionSaysWhyAndWhatToDo) {
    permissions.inputLimited = true;
    auto pane = makePane();
    pane->refreshPermissions();
    PermissionRow* row = pane->inputMonitoringRow;
    // Limited counts as granted: the symbol and the orange warn, but there is no button and no
    // help line, as nothing is left to enable. The reason appears on the row and also replaces its
    // accessible description.
    EXPECT_EQ(row->statusLabel()->text(), "Limited");
    EXPECT_EQ(row->statusLabel()->accessibleName(), "Limited");
    EXPECT_EQ(row->statusSymbol()->shownSymbol(), SymbolIcon::Symbol::exclamationmarkTriangleFill);
    EXPECT_TRUE(readsInHueOf(row->statusLabel()->palette().color(QPalette::WindowText),
                             Look::orange(pane->palette()), pane->palette().color(QPalette::Window)));
    EXPECT_TRUE(row->limitLabel()->isVisibleTo(pane.get()));
    EXPECT_EQ(row->limitLabel()->text(), PermissionStatus::limitedInput);
    EXPECT_EQ(row->accessibleDescription(), PermissionStatus::limitedInput);
    EXPECT_FALSE(row->button()->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->helpSection->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->accessibilityRow->limitLabel()->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->accessibilityRow->statusLabel()->text(), "Enabled");

    // Input not granted at all is missing, whatever the session.
    permissions.inputMonitoring = false;
    pane->refreshPermissions();
    EXPECT_EQ(row->statusLabel()->text(), "Not Enabled");
    EXPECT_FALSE(row->limitLabel()->isVisibleTo(pane.get()));
    EXPECT_TRUE(row->button()->isVisibleTo(pane.get()));
    // Back in an X11 session, the row is as before.
    permissions.inputMonitoring = true;
    permissions.inputLimited = false;
    pane->refreshPermissions();
    EXPECT_EQ(row->statusLabel()->text(), "Enabled");
    EXPECT_FALSE(row->limitLabel()->isVisibleTo(pane.get()));
    EXPECT_EQ(row->accessibleDescription(), "Required for keyboard shortcuts");
}

// Nothing is asked of the desktop: the button says what grants the permission here.
TEST_F(SystemPane, EnableShowsWhatGrantsThatPermission) {
    permissions.accessibility = false;
    permissions.inputMonitoring = false;
    auto pane = makePane();
    for (PermissionRow* row : {pane->accessibilityRow, pane->inputMonitoringRow}) {
        // The click has to return while the box is still open, otherwise the lines below would not
        // run, so the box must not block the way QMessageBox::exec() does.
        row->button()->click();
        ASSERT_EQ(helpBoxes().size(), 1);
        EXPECT_EQ(helpBoxes().first()->text(),
                  SystemSettingsLink::helpText(row->permission().settingsAddress));
        // Closed before the next row's turn, so that the count of one box holds for both rows.
        closeHelpBoxes();
    }
    EXPECT_EQ(pane->accessibilityRow->button()->accessibleName(), "Enable Notifications");
    EXPECT_EQ(pane->inputMonitoringRow->button()->accessibleName(), "Enable Pointer and Keys");
}

TEST_F(SystemPane, PrivacyChoicesAndTheirCoupling) {
    struct Case {
        const char* name;
        Choices before;
        // A pointer to member, so that the table can name the box to click before the pane exists.
        QCheckBox* PrefsSystemView::*clicked;
        Choices after;
        // Counts the consent notifications of one click. Switching analytics off from {true, true,
        // true} posts once for analytics and once for the experimental choice it switches off;
        // e-mail posts nothing, which makes 2. If the experimental choice was off already, it does
        // not change, and 1 remains.
        int posts;
        bool newConsent;
        bool othersEnabled;
    };
    const Case cases[] = {
        {"analytics off switches the other two off and runs their saves",
         {true, true, true},
         &PrefsSystemView::analyticsBox,
         {false, false, false},
         2,
         true,
         false},
        {"analytics off with experimental already off posts once",
         {true, false, true},
         &PrefsSystemView::analyticsBox,
         {false, false, false},
         1,
         true,
         false},
        {"analytics on leaves the others as stored, absent ones absent",
         {false, false, std::nullopt},
         &PrefsSystemView::analyticsBox,
         {true, false, std::nullopt},
         1,
         true,
         true},
        {"experimental on",
         {true, false, true},
         &PrefsSystemView::experimentalBox,
         {true, true, true},
         1,
         true,
         true},
        {"experimental off keeps analytics",
         {true, true, true},
         &PrefsSystemView::experimentalBox,
         {true, false, true},
         1,
         true,
         true},
        {"e-mail alone changes nothing else and posts nothing",
         {true, false, true},
         &PrefsSystemView::emailBox,
         {true, false, false},
         0,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.before);
        auto pane = makePane();
        // Reset just before the click, so that storing the choices and showing the pane cannot add
        // to the count.
        consentPosts = 0;
        (pane.get()->*c.clicked)->click();
        EXPECT_EQ(storedChoices(), c.after);
        EXPECT_EQ(consentPosts, c.posts);
        const QString consent = stored().privacyConsentDate.value_or(QString());
        if (c.newConsent) {
            EXPECT_NE(consent, oldConsent);
            EXPECT_TRUE(QDateTime::fromString(consent, Qt::ISODate).isValid()) << consent.toStdString();
            // The ending Z marks the date as UTC, so it means the same moment wherever the file is
            // read.
            EXPECT_TRUE(consent.endsWith('Z')) << consent.toStdString();
        } else {
            EXPECT_EQ(consent, oldConsent);
        }
        // Choices that are still absent show their defaults. In the third case e-mail stays absent
        // in the file while its box is ticked.
        EXPECT_EQ(shown(*pane),
                  (Choices{c.after.analytics.value_or(true), c.after.experimental.value_or(false),
                           c.after.email.value_or(true)}));
        // The two other boxes can be used only while analytics is on, and this holds after each of
        // the clicks in the table.
        EXPECT_EQ(pane->experimentalBox->isEnabled(), c.othersEnabled);
        EXPECT_EQ(pane->emailBox->isEnabled(), c.othersEnabled);
        EXPECT_FALSE(pane->saveErrorLabel->isVisibleTo(pane.get()));
    }
}

// Showing the stored choices is no choice: where the design would save (a box's first value differs from
// the stored one), the file stays as the program wrote it and nothing is posted.
TEST_F(SystemPane, ShowingThePaneStoresNothing) {
    // The stored values are picked so that some boxes have to change while loading. With
    // experimental on and analytics absent, the pane shows {true, true, true}, and showing that
    // must not write the analytics default into the file.
    const struct {
        const char* name;
        Choices stored;
        Choices shown;
    } cases[] = {
        {"analytics refused", {false, false, false}, {false, false, false}},
        {"experimental on, analytics absent", {std::nullopt, true, std::nullopt}, {true, true, true}},
        {"nothing stored", {}, {true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.stored);
        // Bytes are compared rather than choices, so that a rewritten consent date or a default
        // filled in would be noticed as well.
        const QByteArray before = settingsBytes();
        ASSERT_FALSE(before.isEmpty());
        consentPosts = 0;
        auto pane = makePane();
        EXPECT_TRUE(pane->emailBox->isVisibleTo(pane.get())) << "shown once the choices are loaded";
        EXPECT_EQ(shown(*pane), c.shown);
        pane->hide();
        pane->show();
        EXPECT_EQ(settingsBytes(), before);
        EXPECT_EQ(consentPosts, 0);
    }
}

TEST_F(SystemPane, AChoiceThatCannotBeWrittenSaysWhy) {
    store({true, false, true});
    auto pane = makePane();
    // A folder where the file belongs: every write fails.
    ASSERT_TRUE(QFile::remove(settingsPath()));
    ASSERT_TRUE(QDir().mkpath(settingsPath()));
    // Whatever the failing save prints is taken out of the test's output and dropped.
    testing::internal::CaptureStdout();
    pane->emailBox->click();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(pane->saveErrorLabel->isVisibleTo(pane.get()));
    EXPECT_TRUE(pane->saveErrorLabel->text().startsWith("Your choice could not be saved: Could not write the "
                                                        "settings file " +
                                                        settingsPath() + ": "))
        << pane->saveErrorLabel->text().toStdString();
    EXPECT_TRUE(readsInHueOf(pane->saveErrorLabel->palette().color(QPalette::WindowText),
                             Look::red(pane->palette()), pane->palette().color(QPalette::Window)));
    EXPECT_EQ(pane->saveErrorLabel->font().pointSizeF(),
              Look::caption(pane.get(), QFont::Normal).pointSizeF());

    // With the folder gone the file can be created again. The first click turned e-mail off and
    // could not store it, the second turns it back on, so true is what the file has to hold.
    ASSERT_TRUE(QDir(settingsPath()).removeRecursively());
    pane->emailBox->click();
    EXPECT_FALSE(pane->saveErrorLabel->isVisibleTo(pane.get()))
        << "a choice that is saved clears the message";
    EXPECT_EQ(storedChoices().email, true);
}

// A full disk: the file still reads, with the old agreement in it. Refusing, and the save of the
// experimental choice that follows, both fail to write; the second consent notification finds agreement in
// file and memory alike, and analytics must stay off all the same.
TEST_F(SystemPane, ARefusalThatCouldNotBeWrittenKeepsAnalyticsOff) {
    const SmallFileSystem disk(env.configHome());
    // Where the small file system cannot be mounted, the disk cannot be filled, so the test is
    // skipped with the reason instead of failing.
    if (!disk.mounted) GTEST_SKIP() << disk.why.toStdString();
    // Loaded again because the settings folder now lies on the small file system, without the file
    // the fixture began with.
    AppConfig::shared().loadSettings();
    store({true, true, true});
    // A second analytics object that writes to the fixture's log, which this local name hides,
    // hence this->analytics below. It applies the consent on each notification, so both posts of
    // the refusal reach it.
    QMAnalytics analytics(std::make_unique<FakeAnalyticsBackend>(this->analytics), AppConfig::shared());
    const auto applying = NotificationCenter::defaultCenter().observe(
        NotificationNames::analyticsConsentDidChange, [&analytics] { analytics.applyConsent(); });
    analytics.applyConsent();
    ASSERT_TRUE(this->analytics->capturing);
    auto pane = makePane();
    // Filled after the agreement has been stored and the pane shown, so the saves caused by the
    // click are the first to fail.
    disk.fill();

    testing::internal::CaptureStdout();
    pane->analyticsBox->click();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(consentPosts, 2);
    EXPECT_TRUE(pane->saveErrorLabel->isVisibleTo(pane.get()));
    EXPECT_TRUE(pane->saveErrorLabel->text().contains("No space left on device"))
        << pane->saveErrorLabel->text().toStdString();
    // Read directly from the disk, as going through the configuration gives the choice held in
    // memory. The two are meant to differ here: true in the file, false in force.
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(SettingsCoder::fromXml(file.readAll()).analyticsOptedIn, true)
        << "the file could not take the refusal";
    EXPECT_EQ(storedChoices().analytics, false) << "what the user chose stays in force";
    // An event is offered after the refusal, and the log must stay without it and the backend must
    // not be started again.
    analytics.capture(QStringLiteral("prefs_closed"));
    EXPECT_FALSE(this->analytics->capturing);
    EXPECT_TRUE(this->analytics->eventNames().isEmpty());
}

TEST_F(SystemPane, DeletionOutcomesAreShownInTheirWords) {
    struct Case {
        const char* name;
        std::optional<int> status; // none: the installation has no analytics identity
        int earlierRequests;       // accepted within the last hour, before this one
        QString cleared;
        QString error;
        bool buttonEnabled;
    };
    const Case cases[] = {
        {"accepted", 204, 0, "Analytics data cleared", {}, true},
        {"the fifth accepted within the hour", 200, 4, "Analytics data cleared", {}, false},
        {"refused by the service", 429, 0, {}, "Please wait 60 minutes before requesting again.", true},
        {"server error", 500, 0, {}, "Server error (code 500). Please try again later.", true},
        {"no identity", std::nullopt, 0, {}, "No user data found to delete.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A settings folder for this case alone, so that requests accepted in one case do not
        // count towards the hourly limit in the next.
        TempEnv caseEnv;
        QList<QDateTime> earlier;
        // Spaces the earlier requests one minute apart: four of them lie 1 to 4 minutes back. The
        // button still works before the click, and the request of the case is the fifth, which
        // uses up the hour's allowance and disables it.
        for (int i = 0; i < c.earlierRequests; ++i)
            earlier << QDateTime::currentDateTimeUtc().addSecs(-60 * (i + 1));
        StoredDates::save(DataDeletionService::requestLogKey, earlier);
        identity = c.status ? QStringLiteral("id-7") : QString();
        // No answer is queued without an identity, since the message for that case has to come
        // without asking the server.
        if (c.status) server.queue({*c.status});
        store({true, true, true});
        auto pane = makePane();
        ASSERT_TRUE(pane->deleteButton->isEnabled());
        pane->deleteButton->click();
        ASSERT_TRUE(waitUntil([&] { return !pane->isDeletingData(); }, 10000));
        // The deletion changes stored choices while the pane is open, so the boxes are compared
        // with the settings as they are now and not with what was stored at the start of the case.
        EXPECT_EQ(shown(*pane), storedChoices()) << "the boxes show what is stored, the pane still open";
        EXPECT_EQ(pane->experimentalBox->isEnabled(), pane->analyticsBox->isChecked());
        EXPECT_EQ(pane->clearedLabel->isVisibleTo(pane.get()), !c.cleared.isEmpty());
        if (!c.cleared.isEmpty()) {
            EXPECT_EQ(pane->clearedLabel->text(), c.cleared);
        }
        EXPECT_EQ(pane->deletionErrorLabel->isVisibleTo(pane.get()), !c.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(pane->deletionErrorLabel->text(), c.error);
            EXPECT_TRUE(readsInHueOf(pane->deletionErrorLabel->palette().color(QPalette::WindowText),
                                     Look::red(pane->palette()), pane->palette().color(QPalette::Window)));
        }
        EXPECT_EQ(pane->deleteButton->isEnabled(), c.buttonEnabled);
        EXPECT_FALSE(pane->waitingLabel->isVisibleTo(pane.get()))
            << "not while a message of the request is shown";
        EXPECT_FALSE(pane->deletionProgress->isVisibleTo(pane.get()));
    }
}

// Whatever the screen and its scale, each message of the pane can be read whole in the settings window: a
// refusal of the deletion service, whose advice comes at its end, takes as many lines as it needs and
// comes into view as it appears where the pane scrolls.
TEST_F(SystemPane, EveryMessageIsWholeInTheSettingsWindowOnEveryScreen) {
    permissions.accessibility = false; // the HELP line shows too
    // The units are the pixels divided by the scale and rounded: 1366 x 768 at 175 % gives 780.6 x
    // 438.9, hence 781 x 439. Higher scales leave less room for the same text.
    const struct {
        const char* name;
        QSize units; // the screen's size in Qt's units at its scale
    } laptops[] = {{"1440x900 at 100 %", {1440, 900}},
                   {"1366x768 at 175 %", {781, 439}},
                   {"1280x720 at 150 %", {853, 480}},
                   {"1280x720 at 200 %", {640, 360}}};
    // Two ways in which an answer is refused. The second only has to announce its length, 1 << 30
    // or 1,073,741,824 bytes, to count as too large.
    const struct {
        const char* name;
        LoopbackHttpServer::Response answer;
    } refusals[] = {{"redirected", LoopbackHttpServer::Response::redirect(302, "/elsewhere")},
                    {"too large", {.declaredLength = qint64(1) << 30}}};
    PrefsPaneFactories::install(PrefsPanel::licenseSystem,
                                [this] { return new PrefsSystemView(deletion, {}); });
    FakeScreens screens;
    for (const auto& laptop : laptops) {
        screens.screens = {{QRect(QPoint(), laptop.units), QRect(QPoint(), laptop.units), nullptr}};
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(std::string(laptop.name) + ", " + refusal.name);
            // A new window for each refusal, so that neither the scroll position nor the message
            // of the last one helps the next.
            SettingsWindowController window(PrefsVC::Actions{});
            window.setStartupPanelID(PrefsPanel::licenseSystem);
            window.window()->show();
            auto* pane = qobject_cast<PrefsSystemView*>(window.prefsVC()->pane(PrefsPanel::licenseSystem));
            ASSERT_NE(pane, nullptr);
            const QWidget* viewport = window.prefsVC()->findChild<QScrollArea*>()->viewport();
            server.queue(refusal.answer);
            pane->deleteButton->click();
            ASSERT_TRUE(waitUntil([&] { return !pane->isDeletingData(); }, 10000));
            ASSERT_TRUE(pane->deletionErrorLabel->isVisible());
            // Gives a widget's rectangle in the viewport's coordinates, so a part scrolled off
            // above has a negative y and contains() can tell whether the whole is in view.
            const auto placeOf = [&](const QWidget* widget) {
                return QRect(widget->mapTo(viewport, QPoint()), widget->size());
            };
            // Each line in the label's height, and the label clear of the window's sides.
            const auto whole = [&](const QLabel* label) {
                const QRect at = placeOf(label);
                const int needed =
                    label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                return label->height() >= needed && at.left() >= 0 && at.right() <= viewport->width() - 1 &&
                       (label->wordWrap() || label->width() >= label->sizeHint().width());
            };
            // Only the refusal has to be in view as well as whole. The scrolling follows the
            // layout, so both are waited for together.
            EXPECT_TRUE(waitUntil([&] {
                return whole(pane->deletionErrorLabel) &&
                       viewport->rect().contains(placeOf(pane->deletionErrorLabel));
            })) << "the refusal at "
                << placeOf(pane->deletionErrorLabel).y() << ", " << pane->deletionErrorLabel->height()
                << " high in a window " << viewport->height() << " high";
            // The other labels may lie outside the visible part, but none of those shown may be
            // cut off.
            for (const QLabel* label : pane->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    EXPECT_TRUE(whole(label)) << label->text().toStdString();
        }
    }
    PrefsPaneFactories::install(PrefsPanel::licenseSystem, {});
}

// Like every control whose address is not configured, deletion without a service is left out rather
// than answering that there is nothing to delete.
TEST_F(SystemPane, WithoutADeletionServiceItsButtonIsLeftOut) {
    // The identity is there and only the address is empty, so the button's absence comes from the
    // missing service and not from having nothing to delete.
    DataDeletionService nowhere{QString(), [] { return QStringLiteral("id-7"); }};
    PrefsSystemView pane(nowhere, {});
    pane.show();
    EXPECT_FALSE(pane.deleteButton->isVisibleTo(&pane));
    const auto served = makePane();
    EXPECT_TRUE(served->deleteButton->isVisibleTo(served.get())) << "with a service it is there";
}

TEST_F(SystemPane, FiveRequestsWithinTheHourMakeItWait) {
    QList<QDateTime> dates;
    // Ages in seconds. The oldest request, 600 s back, leaves the hour first, after 3600 - 600 =
    // 3000 s or 50 min. Slightly less remains when the label is worked out, so the minutes must
    // not be cut down to 49.
    for (int ago : {600, 60, 50, 40, 30})
        dates << QDateTime::currentDateTimeUtc().addSecs(-ago);
    StoredDates::save(DataDeletionService::requestLogKey, dates);
    auto pane = makePane();
    EXPECT_FALSE(pane->deleteButton->isEnabled());
    ASSERT_TRUE(pane->waitingLabel->isVisibleTo(pane.get()));
    EXPECT_EQ(pane->waitingLabel->text(), "Try again in 50 min");
}

// Accepted: the service stores the refusal and the boxes show it at once, without storing anything again,
// then and at the next showing.
TEST_F(SystemPane, AfterAnAcceptedRequestTheBoxesFollowAtOnce) {
    store({true, true, true});
    auto pane = makePane();
    server.queue({204});
    const QByteArray stored = settingsBytes();
    pane->deleteButton->click();
    ASSERT_TRUE(waitUntil([&] { return pane->deletionCompleted(); }, 10000));
    // A deletion withdraws analytics and the experimental features and leaves e-mail as it was.
    EXPECT_EQ(storedChoices(), (Choices{false, false, true}));
    EXPECT_EQ(shown(*pane), (Choices{false, false, true}));
    EXPECT_FALSE(pane->experimentalBox->isEnabled());
    // Counted from the start of the test: storing the choices and showing the pane have posted
    // nothing, and bringing the boxes into line must not add a second post.
    EXPECT_EQ(consentPosts, 1);
    const QByteArray before = settingsBytes();
    EXPECT_NE(before, stored);
    // The second showing loads the changed choices again, which must leave the file and the count
    // as they are.
    pane->hide();
    pane->show();
    EXPECT_EQ(shown(*pane), (Choices{false, false, true}));
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(consentPosts, 1);
}

TEST_F(SystemPane, AnAnswerAfterThePaneHasGoneIsDroppedAndTheRequestStillCounted) {
    // The server keeps its answer back, so that the state during a request can be looked at and
    // the pane can go before the answer comes.
    server.setHolding(true);
    auto pane = makePane();
    pane->deleteButton->click();
    EXPECT_TRUE(pane->isDeletingData());
    EXPECT_TRUE(pane->deletionProgress->isVisibleTo(pane.get()));
    EXPECT_FALSE(pane->deleteButton->isEnabled());
    // The request has to have arrived before the pane is destroyed; otherwise the test could pass
    // without one being under way.
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 1; }));
    pane.reset();
    server.setHolding(false);
    // The service belongs to the fixture and outlives the pane, so it still takes the answer,
    // counts the request and stores the refusal, while nothing may reach the destroyed pane.
    EXPECT_TRUE(waitUntil([&] { return deletion.recentDeletionRequests().size() == 1; }, 10000));
    EXPECT_EQ(storedChoices().analytics, false);
}

TEST_F(SystemPane, OpenStartsFirstTimeSetup) {
    auto pane = makePane();
    pane->openSetupButton->click();
    EXPECT_EQ(setupOpened, 1);
    EXPECT_TRUE(pane->isVisible()) << "the settings window stays";
}

// The support and privacy pages are settings; a control whose page is missing or not allowed is hidden.
TEST_F(SystemPane, LinksOpenTheirPagesOnlyWhenTheAddressIsUsable) {
    // The learn-more button belongs to the help shown for a missing permission. With both granted
    // it would be hidden whatever its address.
    permissions.accessibility = false;
    const struct {
        const char* address;
        bool usable;
    } cases[] = {
        {"", false},
        {"http://example.org/help", false},
        {"not an address", false},
        {"https://example.org/help?topic=permissions", true},
        {"http://127.0.0.1:8080/help", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Both addresses are set before the pane and the window are built, so that these start out
        // with them.
        UserDefaults::setValue(QStringLiteral("links/supportURL"), QString::fromLatin1(c.address));
        UserDefaults::setValue(QStringLiteral("links/privacyPolicyURL"), QString::fromLatin1(c.address));
        OpenedPages opened;
        auto pane = makePane();
        SettingsWindowController window(PrefsVC::Actions{});
        window.setStartupPanelID(PrefsPanel::licenseSystem);
        window.window()->show();
        // Two of the controls come from the pane shown by itself and the third from the settings
        // window, so each is compared with its own window below.
        QList<QPushButton*> controls{pane->learnMoreButton, pane->privacyPolicyButton,
                                     window.prefsVC()->helpButton()};
        for (QPushButton* control : controls) {
            EXPECT_EQ(control->isVisibleTo(control->window()), c.usable) << control->text().toStdString();
            control->click();
        }
        // A hidden control can still be pressed from code; it does nothing then either.
        const QList<QUrl> expected(c.usable ? controls.size() : 0, QUrl(QString::fromLatin1(c.address)));
        EXPECT_EQ(opened.pages, expected);
    }
}

#include "SystemPaneTest.moc"
