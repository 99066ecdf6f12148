#include "prefs/PrefsVC.h"

#include "platform/common/OwnEnvironment.h"
#include "prefs/PaneStack.h"
#include "prefs/PrefsPane.h"
#include "prefs/PrefsPaneFactories.h"
#include "prefs/PrefsPanel.h"
#include "prefs/PrefsToolbarView.h"
#include "services/AnalyticsEvents.h"
#include "services/AppInfo.h"
#include "services/FeatureFlags.h"
#include "services/QMAnalytics.h"
#include "services/ServiceConfig.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutManager.h"
#include "ui/ScreenKeeper.h"
#include "ui/TimeScale.h"
#include "ui/WindowPlacement.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int copiedNoticeMs = 1000;
}

PrefsVC::PrefsVC(Actions actions, QWidget* parent)
    : QWidget(parent)
    , actions(std::move(actions))
    , panels(PrefsPanel::all(FeatureFlags::timerFeatureOn())) {
    tabVC = new PaneStack;
    for (const PrefsPanel& each : panels) {
        PrefsPane* pane = PrefsPaneFactories::make(each);
        pane->installEventFilter(this);
        tabVC->addWidget(pane);
        made.insert(each.identifier, pane);
    }
    scroller = new QScrollArea;
    scroller->setWidget(tabVC);
    scroller->setWidgetResizable(true);
    // Panes take the window's width; only a pane taller than the largest window scrolls.
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFrameShape(QFrame::NoFrame);
    // Tab goes from the toolbar straight to the pane's first control, not to a stop that shows no focus;
    // the scroller still brings each control it reaches into view.
    scroller->setFocusPolicy(Qt::NoFocus);
    toolbarHVC = new PrefsToolbarView(panels);
    connect(toolbarHVC, &PrefsToolbarView::itemSelected, this, &PrefsVC::showPanel);
    connect(&resize, &QVariantAnimation::valueChanged, this, [this](const QVariant& size) {
        // Setting the values of a stopped animation reports a value too: not a step to take.
        if (resize.state() == QAbstractAnimation::Running) stepTo(size.toSize());
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbarHVC);
    layout->addWidget(scroller, 1);
    layout->addWidget(makeFooter());
}

QWidget* PrefsVC::makeFooter() {
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 8, 20, 12);
    versionTextField = new QLabel(footer);
    versionTextField->setForegroundRole(QPalette::PlaceholderText);
    versionTextField->setCursor(Qt::PointingHandCursor);
    versionTextField->installEventFilter(this);
    auto* feedback = new QPushButton(QStringLiteral("Send Feedback…"), footer);
    connect(feedback, &QPushButton::clicked, this, &PrefsVC::sendFeedbackAction);
    auto* updates = new QPushButton(QStringLiteral("Check for Updates…"), footer);
    connect(updates, &QPushButton::clicked, this, &PrefsVC::checkForUpdatesAction);
    helpAndSupportButton = new QPushButton(QStringLiteral("Help…"), footer);
    helpAndSupportButton->setAccessibleDescription(QStringLiteral("Opens the support web page"));
    connect(helpAndSupportButton, &QPushButton::clicked, this, &PrefsVC::helpAndSupportAction);
    row->addWidget(versionTextField);
    row->addStretch();
    row->addWidget(feedback);
    row->addWidget(updates);
    row->addWidget(helpAndSupportButton);
    return footer;
}

QStringList PrefsVC::panelIDs() const {
    QStringList identifiers;
    for (const PrefsPanel& each : panels)
        identifiers << each.identifier;
    return identifiers;
}

PrefsPane* PrefsVC::currentPane() const {
    return static_cast<PrefsPane*>(tabVC->currentWidget());
}

std::optional<QString> PrefsVC::selectedPanelID() const {
    const PrefsPane* pane = currentPane();
    return pane ? std::optional<QString>(pane->panel().identifier) : std::nullopt;
}

bool PrefsVC::selectPanel(const QString& panelID) {
    PrefsPane* pane = made.value(panelID);
    if (!pane) return false;
    tabVC->setCurrentWidget(pane);
    return true;
}

bool PrefsVC::showPanel(const QString& panelID) {
    if (!selectPanel(panelID)) return false;
    resizeWindowForPanel(panelID, true);
    reportPrefTabView(panelID);
    return true;
}

int PrefsVC::roundingUnit(qreal scale) {
    return scale == std::floor(scale) ? 0 : 1;
}

int PrefsVC::neededHeight(const QWidget* window) const {
    // Read from the laid-out children alone: the window's own height is the one last asked for, which its
    // children take only once the window manager has granted it.
    const int chrome = mapTo(window, QPoint()).y() + height() - scroller->height();
    const QWidget* pane = currentPane();
    // At a fractional scale Qt rounds the window's height to whole pixels and back, which can take a unit
    // off the scroller; one more keeps the pane from scrolling for it, at the largest height too.
    return chrome + roundingUnit(window->devicePixelRatioF()) +
           pane->sizeHint().expandedTo(pane->minimumSizeHint()).expandedTo(pane->minimumSize()).height();
}

int PrefsVC::heightForPanel(const QWidget* window) const {
    // Each pane takes the height it needs, from the window's least to its largest; beyond that it scrolls.
    return std::clamp(neededHeight(window), minimumHeight,
                      maximumHeight + roundingUnit(window->devicePixelRatioF()));
}

// The pane takes the panel's width, less its scroll bar's where the window is too short for it. A pane that
// cannot be that narrow (its controls in a larger desktop font, or beside the bar) widens the window instead,
// so that no part of it lies past the window's edge or under the bar, or scrolls sideways out of sight.
QRect PrefsVC::geometryForPanel(const QString& panelID, const QWidget* window,
                                const WindowPlacement::Desktop& desktop) {
    const int height = heightForPanel(window);
    WindowPlacement trial = placement;
    const QRect fitting = trial.geometryFor(window, {PrefsPanel::widthFor(panelID), height}, desktop);
    const bool scrolls = fitting.height() < neededHeight(window);
    const int least = window->width() - scroller->width() + tabVC->minimumSizeHint().width() +
                      (scrolls ? scroller->verticalScrollBar()->sizeHint().width() : 0);
    return placement.geometryFor(window, {std::max(fitting.width(), least), height}, desktop);
}

void PrefsVC::resizeWindowForPanel(const QString& panelID, bool animated) {
    QWidget* window = this->window();
    // Before the window is on screen its place is not known yet; the appearance sizes it.
    if (!window || window == this || !tabVC->currentWidget() || !isVisible()) return;
    const QRect frame = window->geometry();
    const WindowPlacement::Desktop desktop = WindowPlacement::Desktop::now();
    const bool running = resize.state() == QAbstractAnimation::Running;
    if (!running) placement.begin(window, desktop);
    // Every pane lays itself out within the window's width; the window is not resizable by hand.
    const QRect target = geometryForPanel(panelID, window, desktop);
    if (running ? resize.endValue().toSize() == target.size() : frame == target) return;
    resize.stop();
    if (!animated) {
        moveWindowTo(target);
        return;
    }
    resize.setStartValue(frame.size());
    resize.setEndValue(target.size());
    TimeScale::apply(resize, Motion::settingsPaneResize);
    resize.start();
    // An animation of no duration is over before it reports a step.
    if (resize.state() != QAbstractAnimation::Running) moveWindowTo(target);
}

void PrefsVC::fitCurrentPanel() {
    if (const auto panelID = selectedPanelID()) resizeWindowForPanel(*panelID, false);
}

// Each step is placed as the last one is, below the anchor: the window manager may report a step late, when
// the next resize begins, and one of our places is no move of the user's.
void PrefsVC::stepTo(QSize size) {
    QWidget* window = this->window();
    moveWindowTo(placement.geometryFor(window, size, WindowPlacement::Desktop::now()));
}

void PrefsVC::moveWindowTo(const QRect& frame) {
    WindowPlacement::apply(window(), frame);
}

void PrefsVC::reportPrefTabView(const QString& panelID) {
    if (const std::optional<QString> tabName = AnalyticsValue::prefTabName(panelID))
        QMAnalytics::shared().trackPrefTabView(*tabName);
}

void PrefsVC::reportSettingsSnapshot(const Settings& settings) {
    QMAnalytics::shared().capture(settings);
}

QString PrefsVC::fullVersionText() const {
    QString text = QStringLiteral("v") + AppInfo::version() + QStringLiteral(", ") + AppInfo::buildString();
    if (const auto commit = AppInfo::commitID(); commit && !text.contains(*commit))
        text += QStringLiteral(" (") + *commit + QLatin1Char(')');
    return text;
}

void PrefsVC::versionLabelClicked() {
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(fullVersionText());
    const QString shown = versionTextField->text();
    versionTextField->setText(QStringLiteral("Copied!"));
    QTimer::singleShot(copiedNoticeMs, this, [label = QPointer<QLabel>(versionTextField), shown] {
        if (label) label->setText(shown);
    });
}

void PrefsVC::sendFeedbackAction() {
    if (actions.sendFeedback) actions.sendFeedback();
}

void PrefsVC::checkForUpdatesAction() {
    if (actions.checkForUpdates) actions.checkForUpdates();
}

void PrefsVC::helpAndSupportAction() {
    if (const QUrl page = ServiceConfig::supportURL(); page.isValid()) OwnEnvironment::openUrl(page);
}

bool PrefsVC::eventFilter(QObject* watched, QEvent* event) {
    // A pane whose contents grew or shrank after it came on screen (a row shown once its state is known)
    // takes its height again.
    if (event->type() == QEvent::LayoutRequest && watched == currentPane()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (const auto panelID = selectedPanelID()) resizeWindowForPanel(*panelID, true);
            },
            Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (watched != versionTextField || !(press || release) ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    // The press is the label's too, so it makes a click and does not start moving the window.
    if (release) versionLabelClicked();
    return true;
}

// Only opening and closing count: the window system's own hide and show (minimising and restoring the
// window) leave the pause, the pane and the summary as they are.
void PrefsVC::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    viewWillAppear();
    // On a monitor of another scale, or when the room on its monitor changes, the window's size is chosen
    // again as on opening there: the height it had may have been cut to fit, and a pane that comes to
    // scroll, or stops, needs room for its scroll bar, or not.
    if (QWidget* window = this->window(); window != this)
        connect(ScreenKeeper::watch(window), &ScreenKeeper::mayChooseSize, this, &PrefsVC::fitCurrentPanel,
                Qt::UniqueConnection);
    // The window is placed once it is shown; its place is read then.
    QTimer::singleShot(0, this, &PrefsVC::viewDidAppear);
}

void PrefsVC::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    viewWillDisappear();
}

void PrefsVC::viewWillAppear() {
    ShortcutManager::shared().pauseAll();
    settingsAtOpen = AppConfig::shared().settings;
    versionTextField->setText(QStringLiteral("Version ") + AppInfo::version());
    versionTextField->setToolTip(fullVersionText());
    versionTextField->setAccessibleName(versionTextField->text());
    versionTextField->setAccessibleDescription(fullVersionText());
    helpAndSupportButton->setVisible(ServiceConfig::supportURL().isValid());
}

void PrefsVC::viewDidAppear() {
    if (!isVisible()) return;
    if (startupPanelID) showPanel(*startupPanelID);
    fitCurrentPanel();
    if (!toolbarShown) {
        toolbarShown = true;
        toolbarHVC->selectStartupItem(startupPanelID);
    }
}

void PrefsVC::viewWillDisappear() {
    ShortcutManager::shared().resumeAll();
    QMAnalytics::shared().capture(AnalyticsEvent::prefsClosed);
    if (!settingsAtOpen) return;
    const Settings current = AppConfig::shared().loadSettings();
    if (current == *settingsAtOpen) return;
    reportSettingsSnapshot(current);
}
