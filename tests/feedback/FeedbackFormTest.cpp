/*
 * Checks the feedback form from its input rules up to an HTTP exchange with a server on the
 * loopback interface. The FeedbackValidation tests call static functions of the controller and
 * need no window. Tests on the Form fixture fill in a shown window, submit, and then turn the
 * event loop until an alert or a request appears; the server's requests, the analytics log and the
 * limiter tell what really happened. The FeedbackForm tests build their own forms, because the
 * stored support settings and the service configuration must be in place before the form is
 * created.
 */
#include "common/DarkPalette.h"
#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "common/TextContrast.h"
#include "fakes/FakeAnalyticsBackend.h"
#include "fakes/LoopbackHttpServer.h"
#include "feedback/FeedbackViewController.h"
#include "feedback/FeedbackWindowController.h"
#include "platform/common/UserDefaults.h"
#include "services/FeedbackRateLimiter.h"
#include "services/FeedbackService.h"
#include "services/QMAnalytics.h"
#include "services/ServiceConfig.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// Lengths count characters, not UTF-16 code units. A thumb takes two units, so two thumbs are four
// units but still too short as two characters, and 5000 thumbs pass although they fill 10000
// units. The row with both an overlong message and a bad address shows that the message is judged
// first.
TEST(FeedbackValidation, MessagesInOrderOnTrimmedText) {
    const QString thumb = QString::fromUtf8("👍");
    const std::tuple<QString, QString, std::optional<QString>> cases[] = {
        {"", "", "Please enter a message"},
        {" \n\t \n", "", "Please enter a message"},
        {"  ab  ", "", "Message must be at least 3 characters"},
        {thumb + thumb, "", "Message must be at least 3 characters"},
        {"abc", "", std::nullopt},
        {QString(5000, 'x'), "", std::nullopt},
        {thumb.repeated(5000), "", std::nullopt},
        {QString(5001, 'x'), "", "Message must be less than 5000 characters"},
        {QString(5001, 'x'), "not an address", "Message must be less than 5000 characters"},
        {"abc", "   ", std::nullopt},
        {"abc", "someone@example", "Please enter a valid email address or leave it blank"},
        {"abc", "  someone@example.org  ", std::nullopt},
    };
    for (const auto& [message, email, expected] : cases) {
        const auto result = FeedbackViewController::validate(message, email);
        // A result is valid exactly when it carries no message, so both fields of the expected
        // value come from the one optional.
        EXPECT_EQ(result, (FeedbackViewController::Validation{!expected, expected}))
            << message.left(20).toStdString() << " / " << email.toStdString();
    }
}

// The refused rows each break one thing: a last label that is too short, too long or holds a
// digit, a missing dot, a doubled at sign, or extra text around an address that would be accepted
// alone. The row with a line break guards against a pattern that is matched line by line.
TEST(FeedbackValidation, TheAddressMustMatchAsAWhole) {
    const std::pair<const char*, bool> cases[] = {
        {"a@b.co", true},
        {"first.last+tag%x@mail.example-host.org", true},
        {"a@b.c", false},
        {"a@bco", false},
        {"a@b.co\nx@y.org", false},
        {"x a@b.co", false},
        {"a@b.co x", false},
        {"a@@b.co", false},
        {"a@b.c0m", false},
        {"a@b.comcomcomcomcomcomcomcomcomcomcomcomcomcomcomcomcomcomcomcomcomcomc", false},
    };
    for (const auto& [address, valid] : cases)
        EXPECT_EQ(FeedbackViewController::isValidEmail(address), valid) << address;
}

// The optional tells two limits apart: a number is the wait still to go, while none means the
// hourly maximum, for which no wait is named. Rounding up turns 0.4 into 1, never into a wait of 0
// seconds, and that 1 takes the singular "second".
TEST(FeedbackValidation, TheWaitTextRoundsUpAndCountsSeconds) {
    const QString start = "To prevent spam, there's a limit on feedback submissions.";
    EXPECT_EQ(FeedbackViewController::rateLimitText(39.2),
              start + " Please wait 40 seconds before sending again.");
    EXPECT_EQ(FeedbackViewController::rateLimitText(0.4),
              start + " Please wait 1 second before sending again.");
    EXPECT_EQ(FeedbackViewController::rateLimitText(std::nullopt),
              start + " You've reached the maximum of 3 submissions per hour. Please try again later.");
}

namespace {
// Gives each test a shown form wired to a local server, a clock moved by hand and an analytics
// log. The window is made in SetUp and deleted in TearDown, so it goes before the service and
// limiter its form was built on, which are members and live until the fixture itself is destroyed.
class Form : public ::testing::Test {
protected:
    void SetUp() override {
        analytics->distinctId = QStringLiteral("id-1");
        // The backend in use before is kept here and handed back in TearDown, so that later tests
        // do not write into this log. The log is shared with the fake, which lets the test read it
        // while QMAnalytics owns the backend.
        replacedAnalytics =
            QMAnalytics::shared().replaceBackend(std::make_unique<FakeAnalyticsBackend>(analytics));
        window = new FeedbackWindowController(
            new FeedbackViewController(service, limiter, ServiceConfig::analyticsDistinctIdentifier));
        form = window->contentViewController();
        window->show();
    }
    void TearDown() override {
        // The pointer is null if the test already closed the window and its deletion has run;
        // deleting null does nothing.
        delete window.data();
        QMAnalytics::shared().replaceBackend(std::move(replacedAnalytics));
    }
    // Leaving out the address empties that field, so an address from an earlier call does not
    // linger.
    void type(const QString& message, const QString& email = {}) {
        form->messageTextView->setPlainText(message);
        form->emailTextField->setText(email);
    }
    // The alert shown on the form's window, if any.
    QMessageBox* alert() const {
        if (!window) return nullptr;
        // Boxes that were dismissed but not yet deleted are still children of the window, hence
        // the check for visibility.
        for (QMessageBox* box : window->findChildren<QMessageBox*>())
            if (box->isVisible()) return box;
        return nullptr;
    }
    bool alertShown(const QString& title) const {
        return alert() && alert()->text() == title && alert()->isVisible();
    }
    // Closed windows delete themselves once control is back in the event loop; the test drives the loop
    // itself.
    static void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    bool windowGone() const {
        deleteClosed();
        return window.isNull();
    }

    TempEnv env;
    std::shared_ptr<FakeAnalyticsBackend::Log> analytics = std::make_shared<FakeAnalyticsBackend::Log>();
    std::unique_ptr<AnalyticsBackend> replacedAnalytics;
    // The order of these members matters: the service's initializer reads the server's address and
    // takes the limiter, so both must be declared above it.
    LoopbackHttpServer server;
    double seconds = 0;
    // The limiter's time stands at nine o'clock until a test sets seconds; 20 makes it 09:00:20.
    // No test has to sleep through a real wait.
    FeedbackRateLimiter limiter{
        [this] { return QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addMSecs(seconds * 1000); }};
    // Only the server's address is filled in. The fixed text "diag" stands for the diagnostics, so
    // a request body can be searched for it.
    FeedbackService service{
        {server.url().toString(), {}, {}, {}, {}, {}, {}}, limiter, [] { return QString("diag"); }};
    QPointer<FeedbackWindowController> window;
    FeedbackViewController* form = nullptr;
};
} // namespace

TEST_F(Form, SubmitIsOnlyEnabledForAValidForm) {
    EXPECT_EQ(window->windowTitle(), "Send Feedback");
    EXPECT_TRUE(form->includeDiagnosticsCheckbox->isChecked());
    EXPECT_TRUE(form->progressIndicator->isHidden());
    EXPECT_FALSE(form->submitButton->isEnabled());
    type("Works well");
    EXPECT_TRUE(form->submitButton->isEnabled());
    // Taken while the address is empty and so not refused, as the colour the later checks compare
    // with.
    const QColor normal = form->emailTextField->palette().color(QPalette::Text);
    type("Works well", "me@example");
    EXPECT_FALSE(form->submitButton->isEnabled());
    EXPECT_NE(form->emailTextField->palette().color(QPalette::Text), normal)
        << "a bad address is drawn in red";
    type("Works well", "me@example.org");
    EXPECT_TRUE(form->submitButton->isEnabled());
    EXPECT_EQ(form->emailTextField->palette().color(QPalette::Text), normal);
    EXPECT_TRUE(form->statusLabel->text().isEmpty()) << "errors show only on submit";
    type("ab");
    // Called directly instead of through the button, since the text is too short for the button to
    // be enabled.
    form->submitFeedback();
    EXPECT_EQ(form->statusLabel->text(), "Message must be at least 3 characters");
    EXPECT_TRUE(server.requests.isEmpty());
}

// A refused address and a refused send read in red in either theme, and follow a change of theme; an
// address no longer refused is back in the theme's own text colour.
TEST_F(Form, RefusalsReadInEitherThemeAndFollowAChangeOfTheme) {
    // The two labels stand on the form itself and are measured against its Window colour; the
    // address field paints its own background, so its text is measured against Base.
    const auto readable = [this](const char* theme) {
        const QColor window = form->palette().color(QPalette::Window);
        const QPalette field = form->emailTextField->palette();
        EXPECT_GE(textContrast(form->emailRefusal->palette().color(QPalette::WindowText), window), 4.5)
            << theme;
        EXPECT_GE(textContrast(form->statusLabel->palette().color(QPalette::WindowText), window), 4.5)
            << theme;
        EXPECT_GE(textContrast(field.color(QPalette::Text), field.color(QPalette::Base)), 4.5) << theme;
    };
    // Both entries are wrong on purpose: the short message fills the status label and the address
    // brings up its own refusal, so one call gives all the red text to measure.
    type("ab", "me@example");
    form->submitFeedback();
    ASSERT_FALSE(form->emailRefusal->isHidden());
    readable("light");
    // As a change of theme reaches the window.
    window->setPalette(adwaitaDarkPalette());
    readable("dark");
    // The address is corrected while the dark palette is on, so the field must take that palette's
    // text colour and not one remembered from the light theme.
    type("ab", "me@example.org");
    EXPECT_EQ(form->emailTextField->palette().color(QPalette::Text),
              adwaitaDarkPalette().color(QPalette::Text));
    window->setPalette(QPalette());
    EXPECT_EQ(form->emailTextField->palette().color(QPalette::Text),
              QApplication::palette().color(QPalette::Text))
        << "an accepted address follows the theme back";
}

TEST_F(Form, ASuccessfulSendThanksAndClosesTheWindow) {
    type("  The clock is lovely  ", " me@example.org ");
    form->nameTextField->setText(" Ada ");
    form->submitButton->click();
    // These three checks run before the event loop turns again, so they see the form while the
    // send is still under way.
    EXPECT_FALSE(form->submitButton->isEnabled());
    EXPECT_TRUE(form->progressIndicator->isVisible());
    EXPECT_EQ(form->statusLabel->text(), "Sending feedback...");
    ASSERT_TRUE(waitUntil([&] { return alertShown("Thank You!"); }, 10000));
    EXPECT_EQ(alert()->informativeText(),
              "Your feedback has been successfully sent. We appreciate you taking the "
              "time to help improve Quillmere.");
    EXPECT_TRUE(form->progressIndicator->isHidden());
    EXPECT_FALSE(form->submitButton->isEnabled());
    ASSERT_EQ(server.requests.size(), 1);
    // The searched text has no spaces around the name, message or id, which also shows that the
    // entries were trimmed before sending.
    EXPECT_TRUE(server.requests[0].body.contains(R"("message":"The clock is lovely")"));
    EXPECT_TRUE(server.requests[0].body.contains(R"("name":"Ada")"));
    EXPECT_TRUE(server.requests[0].body.contains(R"("posthog_id":"id-1")"));
    alert()->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(waitUntil([&] { return windowGone(); })) << "the window closes after OK";
}

TEST_F(Form, AFailedSendKeepsTheFormForAnotherTry) {
    // Only the first request meets this 500; once the queue is empty, the server's default handler
    // answers with 200.
    server.queue({500});
    type("Crashes on start");
    form->submitButton->click();
    ASSERT_TRUE(waitUntil([&] { return alertShown("Failed to Send Feedback"); }, 10000));
    EXPECT_EQ(alert()->icon(), QMessageBox::Critical);
    EXPECT_EQ(alert()->informativeText(), "The server returned an error (code 500). Please try again later.");
    EXPECT_EQ(form->statusLabel->text(), "Submission failed");
    EXPECT_TRUE(form->submitButton->isEnabled());
    EXPECT_EQ(form->messageTextView->toPlainText(), "Crashes on start");
    alert()->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(waitUntil([&] {
        deleteClosed();
        return !alert();
    }));
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(limiter.canSubmit()) << "a failed send does not count";
}

TEST_F(Form, BothOutcomesRecordTheSameThreeProperties) {
    server.queue({500});
    // Trimmed, this is "Crash", a space and the thumb: 7 characters, though 8 code units. That is
    // the message_length expected in both records.
    type(QString::fromUtf8("  Crash 👍 \n"));
    form->submitButton->click();
    ASSERT_TRUE(waitUntil([&] { return alertShown("Failed to Send Feedback"); }, 10000));
    alert()->button(QMessageBox::Ok)->click();
    // The text is still in the form after the failure, so the second send differs from the first
    // only in its diagnostics.
    form->includeDiagnosticsCheckbox->setChecked(false);
    form->submitButton->click();
    ASSERT_TRUE(waitUntil([&] { return alertShown("Thank You!"); }, 10000));
    ASSERT_EQ(analytics->eventNames(), (QList<QString>{"feedback_submission_failed", "feedback_submitted"}));
    EXPECT_EQ(analytics->records[0].properties,
              (QVariantMap{{"has_diagnostics", true}, {"message_length", 7}, {"has_email", false}}));
    EXPECT_EQ(analytics->records[1].properties,
              (QVariantMap{{"has_diagnostics", false}, {"message_length", 7}, {"has_email", false}}));
    EXPECT_TRUE(server.requests[0].body.contains(R"("diagnostics":"diag")"));
    // With the box cleared the key is still sent, holding an empty text.
    EXPECT_TRUE(server.requests[1].body.contains(R"("diagnostics":"")"));
}

TEST_F(Form, TheRateLimitStopsASendWithAnAlert) {
    limiter.recordSubmission();
    // The submission was recorded at 0 seconds, so 20 seconds later 40 of the 60 seconds between
    // two sends remain.
    seconds = 20;
    type("Once more");
    form->submitButton->click();
    // There is no waiting here: the refusal must come within the click itself.
    ASSERT_TRUE(alertShown("Please Wait Before Sending More Feedback"));
    EXPECT_EQ(alert()->informativeText(),
              "To prevent spam, there's a limit on feedback submissions. Please wait 40 "
              "seconds before sending again.");
    EXPECT_TRUE(form->submitButton->isEnabled()) << "nothing else on the form changes";
    EXPECT_TRUE(form->statusLabel->text().isEmpty());
    // Gives a request sent by mistake time to reach the server before the check that none came.
    runEventLoopFor(100);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(Form, CancelDuringASendClosesAtOnceAndTheSendStillCounts) {
    // With the answer held back, the send is sure to be unfinished when Cancel is clicked, however
    // fast the machine.
    server.setHolding(true);
    type("Sent, then cancelled");
    form->submitButton->click();
    ASSERT_TRUE(waitUntil([&] { return server.requests.size() == 1; }, 10000));
    form->cancelButton->click();
    // The window can still be asked, because its deletion waits for the event loop, which has not
    // run since the click.
    EXPECT_FALSE(window->isVisible()) << "closed at once";
    server.setHolding(false);
    // The service and the limiter belong to the fixture and outlive the form, so the late answer
    // is still counted.
    EXPECT_TRUE(waitUntil([&] { return limiter.loadTimestamps().size() == 1; }, 10000));
    runEventLoopFor(100);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox*>(widget) && widget->isVisible()) << "no alert without a form";
}

TEST_F(Form, EveryControlHasAnAccessibleName) {
    // The list is kept by hand; a control added to the form is only checked once it is named here.
    const QList<QWidget*> controls{
        form->nameTextField, form->emailTextField, form->messageTextView,  form->includeDiagnosticsCheckbox,
        form->submitButton,  form->cancelButton,   form->progressIndicator};
    for (QWidget* control : controls) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_TRUE(accessible);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
    }
}

// Laid out as one line, a pasted megabyte kept the form, and the whole program, busy for over a minute.
// The field holds what Submit accepts, so a cut paste can be sent as it stands.
TEST_F(Form, APasteOfAnySizeIsCutToWhatTheFieldHoldsAndTheFormSaysSo) {
    const QString cutNote = "A message holds at most 5000 characters; the rest was left out.";
    // This is 1048576 characters, far above the limit.
    QApplication::clipboard()->setText(QString(1 << 20, 'x'));
    form->messageTextView->paste();
    EXPECT_EQ(form->messageTextView->toPlainText().size(), FeedbackViewController::longestMessage);
    EXPECT_EQ(form->statusLabel->text(), cutNote);
    EXPECT_TRUE(form->submitButton->isEnabled()) << "what the field holds is a message Submit takes";

    QTest::keyClick(form->messageTextView, Qt::Key_A);
    EXPECT_EQ(form->messageTextView->toPlainText().size(), FeedbackViewController::longestMessage)
        << "typing at the limit adds nothing";

    // A character of two code units that does not fit whole is left out whole.
    form->messageTextView->clear();
    // The note from the first paste is removed, so the one checked below must come from the
    // second.
    form->statusLabel->clear();
    // The field's limit counts code units: after 4999 letters the thumb would need places 5000 and
    // 5001. Half of it would fit, but it is dropped, and the "m" behind it does not move up into
    // the free place.
    QApplication::clipboard()->setText(QString(4999, 'y') + QString::fromUtf8("👍") + "more");
    form->messageTextView->paste();
    EXPECT_EQ(form->messageTextView->toPlainText(), QString(4999, 'y'));
    EXPECT_EQ(form->statusLabel->text(), cutNote);

    // Setting the text from code passes through neither the clipboard nor the keyboard, yet meets
    // the same limit.
    form->messageTextView->setPlainText(QString(20000, 'z'));
    EXPECT_EQ(form->messageTextView->toPlainText().size(), FeedbackViewController::longestMessage)
        << "however the text comes in";
}

// The introduction sends the user to the support address as written, else to the support page, and
// names no one to contact when neither is set.
TEST(FeedbackForm, TheIntroductionPointsToHelpOnlyWhereThereIsSome) {
    const QString thanks =
        "Thanks for using Quillmere, we'd love to hear how you use it and how we can improve it.";
    const QString help = " To get help with issues using Quillmere, close this form and ";
    // An address that looks like markup must appear letter for letter. The plain text format
    // checked below keeps the label from turning it into a link.
    const QString markup = QStringLiteral("<a href=\"file:///etc/passwd\">help</a>");
    const struct {
        // The first row sets both values, so the address wins over the page. An ftp page counts as
        // no page at all and leaves only the thanks.
        QString address, page, said;
    } cases[] = {
        {markup, "https://example.org/help", thanks + help + "contact " + markup + "."},
        {"", "https://example.org/help", thanks + help + "visit https://example.org/help."},
        {"", "ftp://example.org/help", thanks},
        {"", "", thanks},
    };
    for (const auto& c : cases) {
        TempEnv env;
        // The settings are written before the form is built, since its introduction is expected to
        // be right without any later update.
        UserDefaults::setValue("feedback/supportEmail", c.address);
        UserDefaults::setValue("links/supportURL", c.page);
        FeedbackRateLimiter limiter;
        FeedbackService service({}, limiter, {});
        FeedbackViewController form(service, limiter, {});
        form.grab();
        EXPECT_EQ(form.supportEmailLabel->textFormat(), Qt::PlainText);
        EXPECT_EQ(form.supportEmailLabel->text().toStdString(), c.said.toStdString());
    }
    UserDefaults::remove(QStringLiteral("feedback/supportEmail"));
    UserDefaults::remove(QStringLiteral("links/supportURL"));
}

// A build that names no feedback service says so plainly as the form opens, with Submit off, and points
// to the support address.
TEST(FeedbackForm, WithoutAServiceItSaysSoAndNamesTheSupportAddress) {
    TempEnv env;
    FeedbackRateLimiter limiter;
    // The first round has no support address and the second has one, which adds the closing
    // sentence to the same text.
    for (const QString& support : {QString(), QStringLiteral("help@example.org")}) {
        UserDefaults::setValue(QStringLiteral("feedback/supportEmail"), support);
        FeedbackService nowhere(FeedbackServiceConfig{}, limiter, [] { return QString(); });
        QPointer<FeedbackWindowController> window =
            new FeedbackWindowController(new FeedbackViewController(nowhere, limiter, {}));
        window->show();
        FeedbackViewController* form = window->contentViewController();
        const QString plain =
            "This build of Quillmere has no feedback service, so feedback cannot be sent from here.";
        const QString said = support.isEmpty() ? plain : plain + " Please write to help@example.org instead.";
        EXPECT_EQ(form->statusLabel->text(), said) << "before anything is typed";
        // This message would pass validation, so only the lack of a service can keep Submit off.
        form->messageTextView->setPlainText("Where does this go?");
        EXPECT_FALSE(form->submitButton->isEnabled());
        // A send that comes some other way is answered with the same words.
        form->submitFeedback();
        QMessageBox* alert = nullptr;
        // The box is looked up again on each turn of the loop, and the test stops here if none
        // appears, because the checks below use the pointer.
        ASSERT_TRUE(waitUntil([&] {
            const auto boxes = window->findChildren<QMessageBox*>();
            alert = boxes.isEmpty() ? nullptr : boxes.first();
            return alert && alert->isVisible();
        }));
        EXPECT_EQ(alert->informativeText(), said);
        // Its whole title fits beside the icon and buttons a title bar adds.
        QFont bold = alert->font();
        bold.setBold(true);
        EXPECT_GE(alert->width(), QFontMetrics(bold).horizontalAdvance(alert->windowTitle()) + 100)
            << alert->windowTitle().toStdString();
        EXPECT_TRUE(limiter.canSubmit()) << "nothing was delivered";
        // The window must go before the round ends, as its form was built on the service declared
        // inside the loop.
        delete window.data();
    }
    UserDefaults::remove(QStringLiteral("feedback/supportEmail"));
}
