/*
 * Builds the pane once, in the constructor, as a section of shortcut rows above a section of
 * checkboxes; after that it only moves values. When the pane appears, paneWillAppear reads the
 * login item and the stored settings into the boxes. A box whose state changes, by a click or by
 * such a load, emits toggled, and that runs its apply or save method. The shortcut rows store
 * their values through their own recorders; this class merely refreshes their warnings.
 */
#include "prefs/general/PrefsGeneralView.h"

#include "platform/common/Log.h"
#include "platform/common/LoginItem.h"
#include "platform/common/NotificationCenter.h"
#include "prefs/general/ShortcutRefusalWarning.h"
#include "prefs/general/ShortcutRow.h"
#include "services/FeatureFlags.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "ui/Look.h"
#include "ui/ReadingOrder.h"
#include "ui/SaveErrorLabel.h"
#include "ui/SectionHeader.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Fn is handled inside the keyboard and never reaches X, so it cannot be part of a shortcut here.
const QString PrefsGeneralView::shortcutHelpText = QStringLiteral(
    "F1 – F12 can be shortcuts on their own, without Ctrl, Alt, Shift or Super. If the top row "
    "of your keyboard sends volume or brightness keys instead, press the F key with the "
    "keyboard's own Fn key held while recording.");

// Serves both as the label under the disabled checkbox and as that box's accessible description,
// so a screen reader gives the same reason that is on screen.
const QString PrefsGeneralView::screenshotsUnavailableText =
    QStringLiteral("Not possible on X11: any program may capture the whole screen, so Quillmere cannot keep "
                   "its items out of screenshots.");

PrefsGeneralView::PrefsGeneralView(QWidget* parent)
    : PrefsPane(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Look::paneMargin, Look::paneMargin, Look::paneMargin, Look::paneMargin);
    column->setSpacing(Look::paneMargin);
    column->addWidget(makeShortcutsSection());
    column->addWidget(makeSystemSection());
    // Made after the checkboxes, and applyLaunchAtLogin uses it without a null check, so no
    // checkbox may emit toggled before this line.
    saveError = new SaveErrorLabel(this);
    column->addWidget(saveError);
    column->addStretch();
}

// The order here is the order on screen: three rows, or five with the timer feature on. The pane
// calls this once, while it is built, so a later change of the flag shows only in a newly built
// pane.
QList<PrefsGeneralView::Row> PrefsGeneralView::shortcutRows() {
    QList<Row> rows{
        {QStringLiteral("Show/Hide All Items"), KeyboardShortcutID::appAdditions},
        {QStringLiteral("Wipe App Icons"), KeyboardShortcutID::clearIcons},
        {QStringLiteral("Center Pointer on Display"), KeyboardShortcutID::centerPointer},
    };
    if (FeatureFlags::timerFeatureOn())
        rows << Row{QStringLiteral("Set Timer"), KeyboardShortcutID::setTimer}
             << Row{QStringLiteral("Clear Completed Timers"), KeyboardShortcutID::clearCompletedTimer};
    return rows;
}

QWidget* PrefsGeneralView::makeShortcutsSection() {
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(8);
    auto* header =
        new SectionHeader(QStringLiteral("KEYBOARD SHORTCUTS"), SectionHeader::Rule::below, section);
    header->addHelp(shortcutHelpText);
    column->addWidget(header);
    auto* rowsColumn = new QVBoxLayout;
    rowsColumn->setSpacing(12);
    QList<ShortcutRefusalWarning*> warnings;
    QList<KeyboardShortcutView*> recorders;
    for (const Row& row : shortcutRows()) {
        auto* view = new ShortcutRow(row.label, row.shortcutID, section);
        rowsColumn->addWidget(view);
        rowViews << view;
        warnings << view->refusalWarning();
        recorders << view->recorder();
    }
    // Needs the finished list, hence after the loop: a save in one row can change whether another
    // row's hot key works, and only warnings in the same list refresh each other.
    ShortcutRefusalWarning::refreshTogether(warnings);
    KeyboardShortcutView::shareTextSize(recorders);
    column->addLayout(rowsColumn);
    return section;
}

QCheckBox* PrefsGeneralView::makeCheckBox(const QString& title, bool checked,
                                          void (PrefsGeneralView::*change)(bool)) {
    auto* box = new QCheckBox(title, this);
    // Set before the connection is made, so the starting value triggers no save. A toggle at this
    // point would also reach applyLaunchAtLogin while saveError is still null.
    box->setChecked(checked);
    connect(box, &QCheckBox::toggled, this, change);
    return box;
}

QWidget* PrefsGeneralView::makeSystemSection() {
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionHeader(QStringLiteral("SYSTEM"), SectionHeader::Rule::below, section));
    launchAtLogin = makeCheckBox(QStringLiteral("Launch Quillmere on startup"), false,
                                 &PrefsGeneralView::applyLaunchAtLogin);
    // The starting states of this box and the typing one equal the fallbacks in their load
    // methods, false and true. With nothing stored, the first load therefore changes neither box
    // and writes nothing.
    hideFromScreenshots = makeCheckBox(QStringLiteral("Hide items when taking screenshots"), false,
                                       &PrefsGeneralView::saveHideFromScreenshots);
    hideItemsDuringTyping = makeCheckBox(QStringLiteral("Hide items when typing"), true,
                                         &PrefsGeneralView::saveHideItemsDuringTyping);
    // Disabling stops clicks and keys but not setChecked, so the box still shows the stored value
    // when the pane loads it.
    hideFromScreenshots->setEnabled(false);
    hideFromScreenshots->setAccessibleDescription(screenshotsUnavailableText);
    auto* reason = new QLabel(screenshotsUnavailableText, section);
    reason->setTextFormat(Qt::PlainText);
    reason->setWordWrap(true);
    Look::makeSecondary(reason);
    // In line with the checkbox's text, under it.
    reason->setContentsMargins(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                   style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                               0, 0, 0);
    // Adding the boxes to this layout makes section their parent in place of the pane, which
    // makeCheckBox passed.
    column->addWidget(launchAtLogin);
    column->addWidget(hideFromScreenshots);
    column->addWidget(reason);
    column->addWidget(hideItemsDuringTyping);
    ReadingOrder::followLayout(section);
    return section;
}

// setChecked emits toggled only if the state changes. With the typing box on and false stored, the
// load unchecks it, and saveHideItemsDuringTyping(false) writes that false again and posts its
// notification; with true stored, nothing follows. The warnings are refreshed too, as a hot key's
// state may have changed while the pane was away.
void PrefsGeneralView::paneWillAppear() {
    refreshLaunchAtLogin();
    loadHideFromScreenshots();
    loadHideItemsDuringTyping();
    for (ShortcutRow* row : rowViews)
        row->refusalWarning()->refresh();
}

// Asks the login item itself, not the settings, so a change made outside this pane shows here. If
// the box is off and the item is on, the toggle runs applyLaunchAtLogin(true), which enables it
// once more.
void PrefsGeneralView::refreshLaunchAtLogin() {
    launchAtLogin->setChecked(LoginItem::isEnabled());
}

void PrefsGeneralView::applyLaunchAtLogin(bool enabled) {
    const auto error = enabled ? LoginItem::enable() : LoginItem::disable();
    if (error) {
        printLine(*error);
        // The box falls back to the real state without acting on it: a removal would take away what the
        // user has at the entry's place.
        const QSignalBlocker quiet(launchAtLogin);
        // Asks for the state again instead of assuming the opposite of what was requested.
        launchAtLogin->setChecked(LoginItem::isEnabled());
    }
    // Called on success too, with an empty error, so the label gets the outcome of the latest
    // attempt either way.
    saveError->setOwnFailure(error);
}

void PrefsGeneralView::loadHideFromScreenshots() {
    hideFromScreenshots->setChecked(AppConfig::shared().loadSettings().hideFromScreenshots.value_or(false));
}

void PrefsGeneralView::saveHideFromScreenshots(bool hide) {
    AppConfig::shared().saveSettings([hide](Settings& settings) { settings.hideFromScreenshots = hide; });
    // Posted after the save, so that an observer that loads the settings in response finds the new
    // value.
    NotificationCenter::defaultCenter().post(NotificationNames::hideFromScreenshotsChanged);
}

void PrefsGeneralView::loadHideItemsDuringTyping() {
    hideItemsDuringTyping->setChecked(
        AppConfig::shared().loadSettings().hideItemsDuringTyping.value_or(true));
}

void PrefsGeneralView::saveHideItemsDuringTyping(bool hide) {
    AppConfig::shared().saveSettings([hide](Settings& settings) { settings.hideItemsDuringTyping = hide; });
    // The typing setting is announced under the transparency settings' name, so code that follows
    // it must observe that notification.
    NotificationCenter::defaultCenter().post(NotificationNames::prefsTransparencySettingsDidChange);
}
