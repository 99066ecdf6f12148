/*
 * Builds a settings pane of permissions, help, privacy choices, analytics deletion and first-time
 * setup, and keeps it up to date while it is on screen. A click on a privacy box sets a value in
 * the store, whose handler saves it through AppConfig, while the store's change signal redraws the
 * boxes. A deletion request goes to the service, and its answer comes back through a callback that
 * updates a few flags, from which one method draws the buttons and messages. The sections are
 * built before the handlers are attached, and appearing loads the stored state and starts the poll
 * that disappearing stops.
 */
#include "prefs/system/PrefsSystemView.h"

#include "platform/common/NotificationCenter.h"
#include "platform/common/OwnEnvironment.h"
#include "prefs/system/PermissionRow.h"
#include "services/DataDeletionService.h"
#include "services/ServiceConfig.h"
#include "settings/NotificationNames.h"
#include "ui/SaveErrorLabel.h"
#include "ui/ScrolledIntoView.h"
#include "ui/SectionHeader.h"
#include "ui/SystemSettingsLink.h"
#include "ui/TintedLabel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

const QString PrefsSystemView::analyticsTitle =
    QStringLiteral("Share anonymous usage analytics to improve Quillmere");
const QString PrefsSystemView::experimentalTitle = QStringLiteral("Preview new and experimental features");
const QString PrefsSystemView::emailTitle =
    QStringLiteral("Receive tips, guides, and product updates via email");
const QString PrefsSystemView::emailNote =
    QStringLiteral("Billing and critical service notifications (security, license issues) are always sent "
                   "regardless of this "
                   "setting.");

namespace {

// The layout belongs to the section and comes back with the header already in it, so callers just
// add their content below.
QVBoxLayout* sectionColumn(QWidget* section, const QString& title) {
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionHeader(title, SectionHeader::Rule::below, section));
    return column;
}

QLabel* secondaryText(const QString& text, QWidget* parent, const QFont& font) {
    auto* label = new QLabel(text, parent);
    // QLabel guesses the format by default, so text that looks like markup would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    Look::makeSecondary(label);
    return label;
}

// In UTC, to the second, with a trailing Z, so stamps do not depend on the computer's time zone.
QString consentStamp() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// An invalid address is ignored without a message; paneWillAppear() hides the buttons that would
// lead to one.
void openPage(const QUrl& page) {
    if (page.isValid()) OwnEnvironment::openUrl(page);
}

} // namespace

// The deletion service is held by reference, so it has to outlive the pane.
PrefsSystemView::PrefsSystemView(DataDeletionService& deletion, std::function<void()> showOnboardingWizard,
                                 QWidget* parent)
    : PrefsPane(parent)
    , deletion(deletion)
    , showOnboardingWizard(std::move(showOnboardingWizard)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Look::paneMargin, Look::paneMargin, Look::paneMargin, Look::paneMargin);
    column->setSpacing(Look::paneMargin);
    column->addWidget(makePermissionsSection());
    column->addWidget(makeHelpSection());
    column->addWidget(makePrivacySection());
    column->addWidget(makeOnboardingSection());
    column->addStretch(1);
    setAccessibleName(QStringLiteral("System"));
    attachPrivacyHandlers();
    permissionPoll.setInterval(permissionPollMs);
    // Each tick redraws the deletion state too, so that the minutes in the waiting text go down
    // while the pane stays open.
    connect(&permissionPoll, &QTimer::timeout, this, [this] {
        refreshPermissions();
        showDeletionState();
    });
}

QWidget* PrefsSystemView::makePermissionsSection() {
    auto* section = new QWidget(this);
    QVBoxLayout* column = sectionColumn(section, QStringLiteral("PERMISSIONS"));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(12);
    accessibilityRow = new PermissionRow(PermissionRow::accessibility, section);
    inputMonitoringRow = new PermissionRow(PermissionRow::inputMonitoring, section);
    // Each button reads the address from its own row when clicked, so the two rows share one piece
    // of code.
    for (PermissionRow* row : {accessibilityRow, inputMonitoringRow}) {
        // Nothing is asked of the desktop: the button says what grants the permission here.
        connect(row->button(), &QPushButton::clicked, this,
                [this, row] { SystemSettingsLink::open(row->permission().settingsAddress, this); });
        rows->addWidget(row);
    }
    column->addLayout(rows);
    return section;
}

QWidget* PrefsSystemView::makeHelpSection() {
    // Kept as a member so that refreshPermissions() can hide the header, the text and the button
    // together.
    helpSection = new QWidget(this);
    QVBoxLayout* column = sectionColumn(helpSection, QStringLiteral("HELP"));
    auto* row = new QHBoxLayout;
    row->addWidget(secondaryText(PermissionRow::helpNote, helpSection, font()), 1);
    learnMoreButton = new QPushButton(QStringLiteral("Learn More…"), helpSection);
    learnMoreButton->setAutoDefault(false);
    connect(learnMoreButton, &QPushButton::clicked, this, &PrefsSystemView::openSupportPage);
    row->addWidget(learnMoreButton);
    column->addLayout(row);
    return helpSection;
}

QWidget* PrefsSystemView::makePrivacySection() {
    auto* section = new QWidget(this);
    QVBoxLayout* column = sectionColumn(section, QStringLiteral("PRIVACY"));
    analyticsBox = new QCheckBox(analyticsTitle, section);
    experimentalBox = new QCheckBox(experimentalTitle, section);
    emailBox = new QCheckBox(emailTitle, section);
    emailNoteLabel = secondaryText(emailNote, section, Look::caption(this, QFont::Normal));
    emailNoteLabel->setContentsMargins(20, 0, 0, 0);
    // Shown once the stored choices are loaded.
    emailBox->hide();
    emailNoteLabel->hide();
    saveErrorLabel = new SaveErrorLabel(section);
    // Each box is tied to its own value in the store. From here on a toggle counts as an edit, so
    // code that sets a box has to block its signals, as mirrorPrivacy() does.
    connectBox(analyticsBox, analyticsOptedIn);
    connectBox(experimentalBox, experimentalFeaturesOptedIn);
    connectBox(emailBox, emailMarketingOptedIn);
    // The casts give the list a single element type, which a braced list in a range-for needs.
    for (QWidget* each : {static_cast<QWidget*>(analyticsBox), static_cast<QWidget*>(experimentalBox),
                          static_cast<QWidget*>(emailBox), static_cast<QWidget*>(emailNoteLabel),
                          static_cast<QWidget*>(saveErrorLabel)})
        column->addWidget(each);
    column->addWidget(makeDeletionRow(section));
    connect(&privacy, &StateStore::valueChanged, this, &PrefsSystemView::mirrorPrivacy);
    // Drawn with the view's first values; loading replaces them without running a handler.
    mirrorPrivacy();
    return section;
}

// A click is one edit: its handler, and those of the choices it changes, have run when it returns.
void PrefsSystemView::connectBox(QCheckBox* box, StateStore::Value<bool> choice) {
    // toggled also fires when code changes the box, not only on a click.
    connect(box, &QCheckBox::toggled, this, [this, choice](bool checked) {
        // Lives to the end of the lambda, so the set below falls inside the edit.
        const StateStore::Change edit(privacy);
        choice.set(checked);
    });
}

// Attached to the first values, which therefore run no handler.
void PrefsSystemView::attachPrivacyHandlers() {
    // The first two handlers also change other choices, which makes their effects overlap; see
    // saveAnalyticsOptIn() and saveExperimentalFeaturesOptIn().
    privacyHandlers.push_back(analyticsOptedIn.onChange([this](bool on) { saveAnalyticsOptIn(on); }));
    privacyHandlers.push_back(
        experimentalFeaturesOptedIn.onChange([this](bool on) { saveExperimentalFeaturesOptIn(on); }));
    privacyHandlers.push_back(
        emailMarketingOptedIn.onChange([this](bool on) { saveEmailMarketingOptIn(on); }));
}

// Runs after each change in the store, so a choice that a handler switched off shows in its box
// too.
void PrefsSystemView::mirrorPrivacy() {
    const std::pair<QCheckBox*, bool> shown[] = {{analyticsBox, analyticsOptedIn.get()},
                                                 {experimentalBox, experimentalFeaturesOptedIn.get()},
                                                 {emailBox, emailMarketingOptedIn.get()}};
    for (const auto& [box, checked] : shown) {
        // Without this, setChecked() would emit toggled and the redraw would come back as a new
        // edit.
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
    // The other two choices depend on analytics: with it off their boxes are disabled, and
    // saveAnalyticsOptIn() has set both to false.
    experimentalBox->setEnabled(analyticsOptedIn.get());
    emailBox->setEnabled(analyticsOptedIn.get());
}

// The buttons, and below them in the whole width what came of the last request, on as many lines as it
// takes: a refusal's advice is at its end.
QWidget* PrefsSystemView::makeDeletionRow(QWidget* parent) {
    auto* widget = new QWidget(parent);
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    privacyPolicyButton = new QPushButton(QStringLiteral("Privacy Policy…"), widget);
    connect(privacyPolicyButton, &QPushButton::clicked, this, &PrefsSystemView::openPrivacyPolicy);
    deleteButton = new QPushButton(QStringLiteral("Delete Anonymous Analytics…"), widget);
    connect(deleteButton, &QPushButton::clicked, this, &PrefsSystemView::startDataDeletion);
    deletionProgress = new QProgressBar(widget);
    // A range of 0 to 0 makes the bar a busy indicator, as the request reports no progress.
    deletionProgress->setRange(0, 0);
    deletionProgress->setTextVisible(false);
    deletionProgress->setFixedSize(48, 12);
    deletionProgress->setAccessibleName(QStringLiteral("Deleting analytics data"));
    for (QPushButton* button : {privacyPolicyButton, deleteButton}) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addWidget(deletionProgress);
    row->addStretch();
    column->addLayout(row);
    const QFont caption = Look::caption(this, QFont::Normal);
    clearedLabel = new TintedLabel(Look::green, widget);
    waitingLabel = secondaryText({}, widget, caption);
    deletionErrorLabel = new TintedLabel(Look::red, widget);
    for (QLabel* label :
         {static_cast<QLabel*>(clearedLabel), waitingLabel, static_cast<QLabel*>(deletionErrorLabel)}) {
        label->setFont(caption);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    // Comes last because it touches the delete button, the bar and the three labels. It also hides
    // those that have nothing to show yet.
    showDeletionState();
    return widget;
}

QWidget* PrefsSystemView::makeOnboardingSection() {
    auto* section = new QWidget(this);
    QVBoxLayout* column = sectionColumn(section, QStringLiteral("ONBOARDING"));
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("First-time Setup"), section);
    title->setFont(Look::sized(this, font().pointSizeF(), QFont::Medium));
    texts->addWidget(title);
    texts->addWidget(secondaryText(QStringLiteral("Re-launch the first-time setup guide"), section,
                                   Look::caption(this, QFont::Normal)));
    row->addLayout(texts, 1);
    openSetupButton = new QPushButton(QStringLiteral("Open…"), section);
    openSetupButton->setAutoDefault(false);
    // "Open…" alone tells a screen reader nothing about what will open.
    openSetupButton->setAccessibleDescription(QStringLiteral("Re-launch the first-time setup guide"));
    connect(openSetupButton, &QPushButton::clicked, this, &PrefsSystemView::relaunchFirstTimeSetup);
    row->addWidget(openSetupButton);
    column->addLayout(row);
    return section;
}

// Reads everything again each time the pane appears, so settings changed elsewhere in the meantime
// are picked up. The permissions are checked directly because the poll's first tick comes only
// after 2 s.
void PrefsSystemView::paneWillAppear() {
    refreshPermissions();
    loadPrivacySettings();
    refreshDeletionAvailability();
    // An address that is missing or unusable leaves its control out rather than doing nothing.
    learnMoreButton->setVisible(ServiceConfig::supportURL().isValid());
    privacyPolicyButton->setVisible(ServiceConfig::privacyPolicyURL().isValid());
    deleteButton->setVisible(deletion.isConfigured());
    permissionPoll.start();
}

void PrefsSystemView::paneDidDisappear() {
    // The desktop is not asked while nobody can see the answer.
    permissionPoll.stop();
}

// Buttons and help follow the answer both ways, so a permission withdrawn later brings its button
// back. With accessibility granted and input monitoring missing, only the second button and the
// help show.
void PrefsSystemView::refreshPermissions() {
    accessibility = accessibilityRow->refresh();
    inputMonitoring = inputMonitoringRow->refresh();
    accessibilityRow->button()->setVisible(!accessibility);
    inputMonitoringRow->button()->setVisible(!inputMonitoring);
    helpSection->setVisible(!(accessibility && inputMonitoring));
}

void PrefsSystemView::openSupportPage() {
    openPage(ServiceConfig::supportURL());
}

void PrefsSystemView::openPrivacyPolicy() {
    openPage(ServiceConfig::privacyPolicyURL());
}

// A choice that was never stored takes the same default as the store's first values: analytics and
// email on, experimental features off.
void PrefsSystemView::loadPrivacySettings() {
    const Settings stored = AppConfig::shared().loadSettings();
    // Set silently, so that loading does not save the values back or stamp a new consent date.
    privacy.silently([&] {
        analyticsOptedIn.set(stored.analyticsOptedIn.value_or(true));
        experimentalFeaturesOptedIn.set(stored.experimentalFeaturesOptedIn.value_or(false));
        emailMarketingOptedIn.set(stored.emailMarketingOptedIn.value_or(true));
    });
    // The email box and its note are hidden when built and shown after the first load; later loads
    // skip this.
    if (!privacyLoaded) {
        privacyLoaded = true;
        emailBox->show();
        emailNoteLabel->show();
    }
}

// The choices switched off with analytics then run their own handlers, as any change of them does.
void PrefsSystemView::saveAnalyticsOptIn(bool optedIn) {
    if (!optedIn) {
        experimentalFeaturesOptedIn.set(false);
        emailMarketingOptedIn.set(false);
    }
    const QString stamp = consentStamp();
    // All the affected fields go into one save, so the stored settings do not depend on the other
    // choices' handlers having run. Those handlers then save the same false values again.
    AppConfig::shared().saveSettings([&](Settings& settings) {
        settings.analyticsOptedIn = optedIn;
        settings.privacyConsentDate = stamp;
        if (optedIn) return;
        settings.experimentalFeaturesOptedIn = false;
        settings.emailMarketingOptedIn = false;
    });
    // Posted after the save call, so an observer that reads the settings does so after the new
    // choice was handed over.
    NotificationCenter::defaultCenter().post(NotificationNames::analyticsConsentDidChange);
}

void PrefsSystemView::saveExperimentalFeaturesOptIn(bool optedIn) {
    // Experimental features need analytics, so opting in switches it on. Opting out leaves
    // analytics alone. If analytics was off, its own handler then runs as well, which saves,
    // stamps and posts once more.
    if (optedIn) analyticsOptedIn.set(true);
    const QString stamp = consentStamp();
    AppConfig::shared().saveSettings([&](Settings& settings) {
        settings.experimentalFeaturesOptedIn = optedIn;
        settings.privacyConsentDate = stamp;
        if (optedIn) settings.analyticsOptedIn = true;
    });
    NotificationCenter::defaultCenter().post(NotificationNames::analyticsConsentDidChange);
}

// Touches only its own field: unlike the other two choices, it sets no consent date and posts no
// notification.
void PrefsSystemView::saveEmailMarketingOptIn(bool optedIn) {
    AppConfig::shared().saveSettings(
        [optedIn](Settings& settings) { settings.emailMarketingOptedIn = optedIn; });
}

// Requests are allowed while the service's list of recent ones is shorter than its limit. At the
// limit the button is disabled and the waiting text can appear.
void PrefsSystemView::refreshDeletionAvailability() {
    deletionAllowed = deletion.recentDeletionRequests().size() < DataDeletionService::limit;
    showDeletionState();
}

// Clears the last outcome and marks the request as running before handing it to the service, so
// even an immediate answer finds these flags set and deletionEnded() has the last word. The button
// stays disabled until then.
void PrefsSystemView::startDataDeletion() {
    deleting = true;
    failure.reset();
    completed = false;
    showDeletionState();
    // The answer may come after the pane has gone with its window; the service keeps its log all the same.
    deletion.requestDataDeletion([pane = QPointer(this)](const DataDeletionService::Result& result) {
        if (!pane) return;
        pane->deletionEnded(result.error ? std::optional(result.error->errorDescription()) : std::nullopt,
                            result.optOutSaved);
    });
}

void PrefsSystemView::deletionEnded(const std::optional<QString>& error, bool saved) {
    deleting = false;
    completed = !error;
    optOutSaved = saved;
    failure = error;
    // Counted again because the request just made may have been the last one allowed.
    deletionAllowed = deletion.recentDeletionRequests().size() < DataDeletionService::limit;
    // An accepted request turned analytics off in the stored settings: the boxes show it at once.
    loadPrivacySettings();
    // Has to come before the scrolling below, since it makes the outcome label visible and gives
    // it its text.
    showDeletionState();
    // Below the buttons of a pane that scrolls (a short screen), the outcome would appear out of sight.
    ScrolledIntoView::bring(error ? static_cast<QWidget*>(deletionErrorLabel) : clearedLabel);
}

// Draws the buttons and messages from the flags alone, so it can be called at any time, and the
// poll does so every 2 s.
void PrefsSystemView::showDeletionState() {
    deleteButton->setEnabled(!deleting && deletionAllowed);
    deletionProgress->setVisible(deleting);
    clearedLabel->setVisible(completed);
    // An accepted request whose opt-out could not be written says so instead.
    clearedLabel->setTint(optOutSaved ? Look::green : Look::orange);
    clearedLabel->setText(optOutSaved ? QStringLiteral("Analytics data cleared")
                                      : DataDeletionService::optOutNotSavedMessage);
    // After a successful request that used up the limit, the cleared message stands instead of the
    // waiting text. After a failed one the waiting text and the error can both show.
    const bool waiting = !deletionAllowed && !deleting && !completed;
    waitingLabel->setVisible(waiting);
    if (waiting)
        waitingLabel->setText(
            QStringLiteral("Try again in %1 min").arg(deletion.minutesUntilDeletionAllowed()));
    deletionErrorLabel->setVisible(failure.has_value());
    deletionErrorLabel->setText(failure.value_or(QString()));
}

// Does nothing if the pane was given an empty function.
void PrefsSystemView::relaunchFirstTimeSetup() {
    if (showOnboardingWizard) showOnboardingWizard();
}
