/*
 * Builds the feedback form, checks it at every edit and sends it through the service. Each text
 * change runs the validation again, which switches the submit button and the note under the email
 * field. A submission passes the validation and the rate limiter before isSubmitting is set; from
 * then on the button stays off until the service answers. A failure clears the flag so the user
 * can try again, while a success leaves it set and closes the window once the thanks are
 * dismissed.
 */
#include "feedback/FeedbackViewController.h"

#include "feedback/BoundedTextEdit.h"
#include "platform/common/RefusedEntry.h"
#include "services/AnalyticsEvents.h"
#include "services/FeedbackRateLimiter.h"
#include "services/FeedbackService.h"
#include "services/QMAnalytics.h"
#include "services/ServiceConfig.h"
#include "services/UserCharacters.h"
#include "ui/DialogPlacement.h"
#include "ui/TintedLabel.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QRegularExpression& emailPattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}$")));
    return pattern;
}

// Points to help only where there is some: the support address, else the support page, else nowhere.
QString introduction() {
    const QString thanks = QStringLiteral(
        "Thanks for using Quillmere, we'd love to hear how you use it and how we can improve it.");
    const QString help = QStringLiteral(" To get help with issues using Quillmere, close this form and %1.");
    if (const QString support = ServiceConfig::supportEmail(); !support.isEmpty())
        return thanks + help.arg(QStringLiteral("contact ") + support);
    if (const QUrl page = ServiceConfig::supportURL(); page.isValid())
        return thanks + help.arg(QStringLiteral("visit ") + page.toDisplayString());
    return thanks;
}

const QString refusedEmail = QStringLiteral("Please enter a valid email address or leave it blank");

// Room beside a title for what a window manager puts in the title bar: an icon and three buttons.
constexpr int titleBarFurniture = 140;

// Message boxes size themselves to their text; the window manager then cuts a longer title short. A
// strut as wide as the title, in a bold face as title bars use, keeps all of it.
void keepWholeTitle(QMessageBox* alert, const QString& title) {
    // Relies on the message box laying itself out in a grid. With any other layout the strut is
    // skipped and the alert still shows, though its title may be cut.
    auto* grid = qobject_cast<QGridLayout*>(alert->layout());
    if (!grid) return;
    QFont bold = alert->font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(title) + titleBarFurniture;
    // A new row below the last one, across all columns and without height, so it widens the box
    // and moves nothing. A title 200 pixels wide asks for 340.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}
} // namespace

FeedbackViewController::FeedbackViewController(FeedbackService& service, FeedbackRateLimiter& limiter,
                                               std::function<QString()> distinctIdentifier, QWidget* parent)
    : QWidget(parent)
    , service(service)
    , limiter(limiter)
    , distinctIdentifier(std::move(distinctIdentifier)) {
    setupUI();
}

void FeedbackViewController::setupUI() {
    supportEmailLabel = new QLabel(this);
    // The support address is a setting: shown as written, never as markup.
    supportEmailLabel->setTextFormat(Qt::PlainText);
    supportEmailLabel->setText(introduction());
    supportEmailLabel->setWordWrap(true);
    // Plain text offers no link to follow, so the address has to be selectable to be copied.
    supportEmailLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    supportEmailLabel->setForegroundRole(QPalette::PlaceholderText);
    nameTextField = new QLineEdit(this);
    nameTextField->setPlaceholderText(QStringLiteral("Optional"));
    nameTextField->setAccessibleName(QStringLiteral("Name"));
    emailTextField = new QLineEdit(this);
    emailTextField->setPlaceholderText(QStringLiteral("Optional, for a reply"));
    emailTextField->setAccessibleName(QStringLiteral("Email"));
    // Red alone tells nothing to a user who does not see it: the reason stands under the field.
    emailRefusal = new TintedLabel(Look::red, this);
    emailRefusal->setText(refusedEmail);
    emailRefusal->setWordWrap(true);
    auto* message = new BoundedTextEdit(longestMessage, this);
    connect(message, &BoundedTextEdit::truncated, this, [this] {
        showStatus(QStringLiteral("A message holds at most %1 characters; the rest was left out.")
                       .arg(longestMessage),
                   true);
    });
    messageTextView = message;
    messageTextView->setAccessibleName(QStringLiteral("Message"));
    // Tab leaves the message for the next control instead of typing a tab, so the keyboard alone
    // reaches the buttons.
    messageTextView->setTabChangesFocus(true);
    messageTextView->setMinimumSize(420, 160);
    includeDiagnosticsCheckbox =
        new QCheckBox(QStringLiteral("Include diagnostics (system information and settings)"), this);
    includeDiagnosticsCheckbox->setChecked(true);
    statusLabel = new TintedLabel(Look::primary, this);
    statusLabel->setWordWrap(true);
    // Unnamed, so that a screen reader says the status itself, and hears of each change.
    progressIndicator = new QProgressBar(this);
    // An empty range makes the bar run as a busy indicator, as the length of a send is unknown.
    progressIndicator->setRange(0, 0);
    progressIndicator->setMaximumWidth(120);
    progressIndicator->setTextVisible(false);
    progressIndicator->setAccessibleName(QStringLiteral("Sending"));
    progressIndicator->hide();
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    submitButton = new QPushButton(QStringLiteral("Submit"), this);
    // Return sends from any field but the message; it never cancels.
    cancelButton->setAutoDefault(false);
    submitButton->setDefault(true);

    fields = new QFormLayout;
    // The ampersand makes the letter a shortcut; the layout ties each label to its field, so the
    // shortcut moves the focus there.
    fields->addRow(QStringLiteral("&Name:"), nameTextField);
    fields->addRow(QStringLiteral("&Email:"), emailTextField);
    // A row of its own, so that showEmailRefused can hide it whole and leave no gap.
    fields->addRow(QString(), emailRefusal);
    fields->addRow(QStringLiteral("&Message:"), messageTextView);
    fields->addRow(QString(), includeDiagnosticsCheckbox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progressIndicator);
    // The status takes all the spare width, which keeps the buttons at the right edge whatever it
    // says.
    buttons->addWidget(statusLabel, 1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(submitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(supportEmailLabel);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(nameTextField, &QLineEdit::textChanged, this, &FeedbackViewController::updateSubmitButtonState);
    connect(emailTextField, &QLineEdit::textChanged, this, &FeedbackViewController::updateSubmitButtonState);
    connect(messageTextView, &QPlainTextEdit::textChanged, this,
            &FeedbackViewController::updateSubmitButtonState);
    connect(submitButton, &QPushButton::clicked, this, &FeedbackViewController::submitFeedback);
    // Closes the window the form sits in, which need not be the form itself.
    connect(cancelButton, &QPushButton::clicked, this, [this] { window()->close(); });
    // No signal has fired yet, so the first state is set by hand: the empty message turns the
    // button off and the refusal row is hidden. It touches the button, the email field and the
    // form rows, so it must come after all of them exist.
    updateSubmitButtonState();
    // Said before anything is typed: without a service nothing typed here could be sent.
    if (!service.isConfigured()) showStatus(FeedbackError::notConfigured().userMessage(), false);
}

// Reports the first problem found, the message's before the email's. Whitespace at either end does
// not count, so a message of spaces alone is empty. Every invalid result carries a text, which
// submitFeedback relies on when it reads it unchecked.
FeedbackViewController::Validation FeedbackViewController::validate(const QString& message,
                                                                    const QString& email) {
    const QString text = message.trimmed();
    const QString address = email.trimmed();
    if (text.isEmpty()) return {false, QStringLiteral("Please enter a message")};
    const qsizetype length = UserCharacters::count(text);
    if (length < shortestMessage) return {false, QStringLiteral("Message must be at least 3 characters")};
    if (length > longestMessage) return {false, QStringLiteral("Message must be less than 5000 characters")};
    if (!address.isEmpty() && !isValidEmail(address)) return {false, refusedEmail};
    return {true, std::nullopt};
}

// Trims for itself, so callers may pass the field's raw text. An empty address does not match;
// callers that allow a blank field test for that first.
bool FeedbackViewController::isValidEmail(const QString& email) {
    return emailPattern().match(email.trimmed()).hasMatch();
}

// No wait time selects the hourly limit's wording, which names no moment to come back.
QString FeedbackViewController::rateLimitText(std::optional<double> waitTime) {
    const QString start = QStringLiteral("To prevent spam, there's a limit on feedback submissions.");
    if (!waitTime)
        return start + QStringLiteral(
                           " You've reached the maximum of 3 submissions per hour. Please try again later.");
    // Rounded up so that the user is never told too short a wait: 1.2 becomes 2 seconds, and 0.4
    // becomes 1 second, in the singular.
    const auto seconds = static_cast<long long>(std::ceil(*waitTime));
    return start + QStringLiteral(" Please wait %1 second%2 before sending again.")
                       .arg(seconds)
                       .arg(seconds == 1 ? QString() : QStringLiteral("s"));
}

FeedbackViewController::Validation FeedbackViewController::validateForm() const {
    return validate(messageTextView->toPlainText(), emailTextField->text());
}

void FeedbackViewController::updateSubmitButtonState() {
    // All three must hold. An edit during a send comes through here too, and isSubmitting keeps it
    // from turning the button on again.
    submitButton->setEnabled(validateForm().valid && !isSubmitting && service.isConfigured());
    // Checked apart from the whole form, because validate stops at the first problem: with the
    // message still empty, a wrong address would go unmentioned.
    const QString address = emailTextField->text().trimmed();
    showEmailRefused(!address.isEmpty() && !isValidEmail(address));
}

void FeedbackViewController::showEmailRefused(bool refused) {
    // Stored before the colour is set, as showEmailColour reads it, and kept for changeEvent,
    // which has no other way to know.
    emailRefused = refused;
    showEmailColour();
    fields->setRowVisible(emailRefusal, refused);
    // Qt 6.4 tells readers of every description set, the same or not, and this runs at every key typed.
    if (const QString description = refused ? refusedEmail : QString();
        emailTextField->accessibleDescription() != description)
        emailTextField->setAccessibleDescription(description);
    RefusedEntry::mark(emailTextField, refused);
}

// Red while refused, else the theme's own text colour, also after a change of theme.
void FeedbackViewController::showEmailColour() {
    // A default palette overrides nothing, so setting it gives the field back to the theme.
    QPalette shown;
    if (emailRefused) {
        shown = emailTextField->palette();
        // Worked out from the form's palette and not the field's, whose text may already be red
        // from an earlier call.
        shown.setColor(QPalette::Text,
                       Look::readableOn(Look::red(palette()), palette().color(QPalette::Base)));
    }
    emailTextField->setPalette(shown);
}

void FeedbackViewController::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The red was fitted to the old theme's background, so it is worked out again. An accepted
    // field has no colour of its own and follows by itself. Setting the field's palette notifies
    // the field, not this form, so this does not repeat.
    if (event->type() == QEvent::PaletteChange && emailRefused) showEmailColour();
}

void FeedbackViewController::showStatus(const QString& text, bool error) {
    statusLabel->setText(text);
    statusLabel->setTint(error ? Look::red : Look::primary);
}

void FeedbackViewController::showProgress(bool shown) {
    progressIndicator->setVisible(shown);
}

// The early returns all come before any state changes, so a refused attempt leaves the form as it
// was.
void FeedbackViewController::submitFeedback() {
    if (isSubmitting) return;
    const Validation validation = validateForm();
    if (!validation.valid) return showStatus(*validation.message, true);
    if (!limiter.canSubmit()) return showRateLimitAlert();
    // Trimmed as validate trims, so what is sent is what was checked. Without an identifier
    // function the identifier is empty.
    FeedbackData data{nameTextField->text().trimmed(), emailTextField->text().trimmed(),
                      messageTextView->toPlainText().trimmed(), includeDiagnosticsCheckbox->isChecked(),
                      distinctIdentifier ? distinctIdentifier() : QString()};
    // Taken now and carried to the answer, because the fields stay editable during the send and
    // the event must describe what was sent. It holds the message's length and two flags, not the
    // text or the address.
    const QVariantMap properties{
        {AnalyticsProperty::hasDiagnostics, data.includeDiagnostics},
        {AnalyticsProperty::messageLength, qlonglong(UserCharacters::count(data.message))},
        {AnalyticsProperty::hasEmail, !data.email.isEmpty()}};
    // The sending state is complete before the service is called, so even an answer given at once
    // would find it in place and not be overwritten by it.
    isSubmitting = true;
    submitButton->setEnabled(false);
    showProgress(true);
    showStatus(QStringLiteral("Sending feedback..."), false);
    // The window may be closed while the send runs; the delivery then still completes and counts, but
    // nothing is reported to a form that is gone or no longer shown.
    service.submitFeedback(data, [self = QPointer(this), properties](std::optional<FeedbackError> error) {
        if (!self || !self->isVisible()) return;
        if (error)
            self->handleSubmissionFailure(*error, properties);
        else
            self->handleSubmissionSuccess(properties);
    });
}

// isSubmitting stays set on purpose: the window closes after the alert, and until then the same
// feedback cannot be sent twice.
void FeedbackViewController::handleSubmissionSuccess(const QVariantMap& properties) {
    QMAnalytics::shared().capture(AnalyticsEvent::feedbackSubmitted, properties);
    showProgress(false);
    showSuccessAlert();
}

void FeedbackViewController::handleSubmissionFailure(const FeedbackError& error,
                                                     const QVariantMap& properties) {
    QMAnalytics::shared().capture(AnalyticsEvent::feedbackSubmissionFailed, properties);
    showProgress(false);
    // Must be cleared before the button's state is worked out, or the button would stay off. The
    // fields keep their text for another try.
    isSubmitting = false;
    updateSubmitButtonState();
    showStatus(QStringLiteral("Submission failed"), true);
    showErrorAlert(error);
}

void FeedbackViewController::showRateLimitAlert() {
    showAlert(QStringLiteral("Please Wait Before Sending More Feedback"), rateLimitText(limiter.waitTime()),
              false);
}

void FeedbackViewController::showSuccessAlert() {
    QMessageBox* alert =
        showAlert(QStringLiteral("Thank You!"),
                  QStringLiteral("Your feedback has been successfully sent. We appreciate you "
                                 "taking the time to help improve Quillmere."),
                  false);
    // Connected after the alert opens, which is early enough because opening does not wait for the
    // user. However the alert is dismissed, the form's window closes with it.
    connect(alert, &QMessageBox::finished, this, [this] { window()->close(); });
}

void FeedbackViewController::showErrorAlert(const FeedbackError& error) {
    showAlert(QStringLiteral("Failed to Send Feedback"), error.userMessage(), true);
}

// Shows the title both in the title bar and as the main text, with the details below. Returns at
// once with the alert open, so a caller can still connect to it. The alert deletes itself when
// closed, so the pointer must not be kept beyond that.
QMessageBox* FeedbackViewController::showAlert(const QString& title, const QString& text, bool critical) {
    auto* alert = new QMessageBox(critical ? QMessageBox::Critical : QMessageBox::Information, title, title,
                                  QMessageBox::Ok, window());
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(text);
    alert->setAccessibleName(title);
    keepWholeTitle(alert, title);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks only the form's window; the program's other windows stay usable.
    alert->setWindowModality(Qt::WindowModal);
    DialogPlacement::place(alert, window());
    alert->open();
    return alert;
}
