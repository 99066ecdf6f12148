/*
 * Shows two permission rows in a panel, and closes the panel through a callback or after a
 * question. The first view() call builds the widgets, and from then on an event filter on the root
 * drives the rest: showing refreshes the rows, hiding stops the timer, and a layout request
 * measures the size again. Each refresh asks the desktop afresh, so no answer is kept between
 * calls. setExclusive() has to come before the first view(), because the close button and the
 * timer are set up from that flag while the view is built.
 */
#include "prefs/system/PrefsSystemConfigVC.h"

#include "prefs/system/PermissionRow.h"
#include "ui/DialogPlacement.h"
#include "ui/Look.h"
#include "ui/SectionHeader.h"
#include "ui/SystemSettingsLink.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

const QString PrefsSystemConfigVC::title = QStringLiteral("Quillmere Permissions");
const QString PrefsSystemConfigVC::closeQuestion = QStringLiteral("Quillmere is not fully configured");
const QString PrefsSystemConfigVC::closeQuestionDetail = QStringLiteral(
    "Quillmere will not function properly until these settings are enabled. Are you sure you'd "
    "like to close this panel?");
const QString PrefsSystemConfigVC::continueConfiguring = QStringLiteral("Continue Configuring");
const QString PrefsSystemConfigVC::configureLater = QStringLiteral("Configure Later in Quillmere Settings");

namespace {
// Asks the desktop at each call and looks at granted() alone; limited() plays no part, so it does
// not hold the panel open.
bool bothGranted() {
    return PermissionRow::accessibility.granted() && PermissionRow::inputMonitoring.granted();
}
} // namespace

// The timer is only prepared here; viewDidLoad() starts it, and only in exclusive mode.
PrefsSystemConfigVC::PrefsSystemConfigVC() {
    refreshTimer.setInterval(refreshIntervalMs);
    connect(&refreshTimer, &QTimer::timeout, this, &PrefsSystemConfigVC::refreshPermissions);
}

// The view belongs to whoever shows it; one still here goes with the panel.
PrefsSystemConfigVC::~PrefsSystemConfigVC() {
    // root is a QPointer, so it reads null if its owner has already deleted the view. A view with
    // a parent is left for that parent to delete.
    if (root && !root->parentWidget()) delete root;
}

// Only stores the flag. The close button and the timer look at it once, when the view is built;
// refreshing and sizing look at it at each call.
void PrefsSystemConfigVC::setExclusive(bool isExclusive) {
    exclusive = isExclusive;
}

// If the owner has destroyed an earlier view, root reads null again and a new one is built.
QWidget* PrefsSystemConfigVC::view() {
    if (!root) viewDidLoad();
    return root;
}

void PrefsSystemConfigVC::viewDidLoad() {
    root = new QWidget;
    root->setWindowTitle(title);
    root->setAccessibleName(title);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(Look::paneMargin, Look::paneMargin, Look::paneMargin, Look::paneMargin);
    column->setSpacing(12);
    column->addWidget(new SectionHeader(QStringLiteral("PERMISSIONS"), SectionHeader::Rule::below, root));
    accessibilityRow = new PermissionRow(PermissionRow::accessibility, root);
    inputMonitoringRow = new PermissionRow(PermissionRow::inputMonitoring, root);
    connect(accessibilityRow->button(), &QPushButton::clicked, this,
            &PrefsSystemConfigVC::fixAccessibilityAction);
    connect(inputMonitoringRow->button(), &QPushButton::clicked, this,
            &PrefsSystemConfigVC::fixInputMonitoringAction);
    column->addWidget(accessibilityRow);
    column->addWidget(inputMonitoringRow);

    auto* help = new QHBoxLayout;
    moreInfoText = new QLabel(PermissionRow::helpNote, root);
    moreInfoText->setWordWrap(true);
    Look::makeSecondary(moreInfoText);
    moreInfoButton = new QPushButton(QStringLiteral("Learn More…"), root);
    moreInfoButton->setAccessibleDescription(QStringLiteral("What grants each permission on this desktop"));
    connect(moreInfoButton, &QPushButton::clicked, this, &PrefsSystemConfigVC::moreInfoAction);
    help->addWidget(moreInfoText, 1);
    help->addWidget(moreInfoButton);
    column->addLayout(help);
    column->addStretch(1);

    closeButton = new QPushButton(QStringLiteral("Close"), root);
    closeButton->setAccessibleName(QStringLiteral("Close"));
    connect(closeButton, &QPushButton::clicked, this, &PrefsSystemConfigVC::closeAction);
    column->addWidget(closeButton, 0, Qt::AlignRight);
    closeButton->setVisible(exclusive);
    // Inside a QDialog, push buttons are auto-default and Return could press one of them, so that
    // is switched off for these four.
    for (QPushButton* button :
         {accessibilityRow->button(), inputMonitoringRow->button(), moreInfoButton, closeButton})
        button->setAutoDefault(false);

    // Installed after the rows, help and buttons exist, because the Show handler goes straight to
    // them.
    root->installEventFilter(this);
    if (exclusive) refreshTimer.start();
    updatePreferredContentSize();
}

// Only watches: the base class result is passed on, so root still handles its own events.
bool PrefsSystemConfigVC::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root) {
        switch (event->type()) {
        case QEvent::Show:
            // Checks at once, rather than leaving old states on screen until the timer's first
            // tick up to 5 s later.
            refreshPermissions();
            break;
        case QEvent::Hide:
            refreshTimer.stop();
            break;
        case QEvent::LayoutRequest:
            // Hiding the help or changing a row's text makes the layout ask again, and the
            // preferred size has to follow.
            updatePreferredContentSize();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Opens the help and changes nothing in the panel; a permission granted afterwards shows at the
// next refresh.
void PrefsSystemConfigVC::fixAccessibilityAction() {
    SystemSettingsLink::open(SystemSettingsLink::accessibility, root);
}

void PrefsSystemConfigVC::fixInputMonitoringAction() {
    SystemSettingsLink::open(SystemSettingsLink::inputMonitoring, root);
}

// The help names no one permission, and no web article stands behind it here: both help texts.
void PrefsSystemConfigVC::moreInfoAction() {
    SystemSettingsLink::explainPermissions(root);
}

void PrefsSystemConfigVC::refreshPermissions() {
    // The timer belongs to this object, not to the view, so it can tick after the view was
    // destroyed. The row and label pointers would then dangle.
    if (!root) return;
    updateAccessibilityStatus();
    updateInputMonitoringStatus();
    const bool granted = bothGranted();
    moreInfoText->setHidden(granted);
    moreInfoButton->setHidden(granted);
    if (exclusive && granted) {
        // Stopped before the close is queued, so that no later tick queues a second one.
        // closeAction() asks the desktop again when it runs, and puts the question if a permission
        // has gone in the meantime.
        refreshTimer.stop();
        // After the event that asked: the first check runs while the popover is being shown.
        QMetaObject::invokeMethod(this, &PrefsSystemConfigVC::closeAction, Qt::QueuedConnection);
    }
}

void PrefsSystemConfigVC::updateAccessibilityStatus() {
    updateStatus(accessibilityRow);
}

void PrefsSystemConfigVC::updateInputMonitoringStatus() {
    updateStatus(inputMonitoringRow);
}

// A permission withdrawn later turns the row orange again, but its button stays hidden.
void PrefsSystemConfigVC::updateStatus(PermissionRow* row) {
    if (row->refresh()) row->button()->hide();
}

// The close button, requestClose() and the queued close all end here. The desktop is asked again,
// so a permission granted since the last refresh closes the panel without a question.
void PrefsSystemConfigVC::closeAction() {
    if (bothGranted()) {
        close();
        return;
    }
    askBeforeClosing();
}

void PrefsSystemConfigVC::askBeforeClosing() {
    // The question is a sheet on the window that holds the panel; without one nothing closes.
    if (!root || !root->isVisible() || (alert && alert->isVisible())) return;
    alert = new QMessageBox(QMessageBox::Critical, closeQuestion, closeQuestion, QMessageBox::NoButton,
                            root->window());
    alert->setInformativeText(closeQuestionDetail);
    alert->setAccessibleName(closeQuestion);
    QPushButton* keepOpen = alert->addButton(continueConfiguring, QMessageBox::RejectRole);
    QPushButton* later = alert->addButton(configureLater, QMessageBox::AcceptRole);
    for (QPushButton* button : {keepOpen, later})
        button->setAccessibleName(button->text());
    // Return and Escape both keep the panel open; closing it takes a choice of the other button.
    alert->setDefaultButton(keepOpen);
    alert->setEscapeButton(keepOpen);
    // Above the popover, which stays above other windows.
    alert->setWindowFlag(Qt::WindowStaysOnTopHint);
    alert->setWindowModality(Qt::WindowModal);
    // The alert deletes itself once closed and the QPointer member turns null, so the next request
    // builds a new one.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    DialogPlacement::place(alert, root->window());
    // With custom buttons the result code does not tell which one was chosen, so the clicked
    // button is compared with later.
    connect(alert, &QMessageBox::finished, this, [this, answer = QPointer(alert.data()), later] {
        if (answer && answer->clickedButton() == later) close();
    });
    // open() returns at once; the answer arrives through finished.
    alert->open();
}

void PrefsSystemConfigVC::close() {
    if (closePopover) closePopover();
}

// For example, a fitting size of 400 x 300 with a current width of 420 gives 420 x 380, as 300 +
// 48 is below the minimum; a fitting height of 350 gives 398.
QSize PrefsSystemConfigVC::preferredContentSize(QSize fitting, QSize current) {
    return {std::max(fitting.width(), current.width()),
            std::max(minimumPreferredHeight, fitting.height() + extraHeight)};
}

void PrefsSystemConfigVC::updatePreferredContentSize() {
    if (!exclusive || !root) return;
    // Before the first measurement the widget has only a default size, which says nothing of its
    // content, so the current size counts as 0 x 0. Later the real width is passed in, so the
    // panel does not get narrower when text disappears.
    const QSize size =
        preferredContentSize(root->sizeHint(), preferred.isValid() ? root->size() : QSize(0, 0));
    // Setting the minimum size can cause another layout request, which leads back here; an
    // unchanged size ends that round.
    if (size == preferred) return;
    preferred = size;
    root->setMinimumSize(preferred);
    // A window around the view does not follow the new minimum by itself, so it is adjusted, but
    // only while it is visible.
    if (root->window() != root && root->window()->isVisible()) root->window()->adjustSize();
}
