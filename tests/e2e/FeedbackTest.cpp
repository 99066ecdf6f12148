#include "e2e/E2eFixture.h"
#include "e2e/HeardEvents.h"
#include "fakes/LoopbackHttpServer.h"
#include "platform/common/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
const QString formTitle = QStringLiteral("Send Feedback");

class Feedback : public E2eFixture {
protected:
    Feedback()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
        UserDefaults::setValue(QStringLiteral("services/host"), server.url().toString());
        startWithTrayIcon();
    }
    // A window of the program, found by its accessible name as a screen reader finds it.
    std::optional<AccessibleNode> window(const QString& name, int timeoutMs = 5000) {
        std::optional<AccessibleNode> found;
        X11Probe::waitFor(
            [&] {
                found = programNode("", name);
                return found && found->hasState("showing");
            },
            timeoutMs);
        return found;
    }
    bool gone(const QString& name) {
        return X11Probe::waitFor(
            [&] {
                const auto found = programNode("", name);
                return !found || !found->hasState("showing");
            },
            5000);
    }
    static void typeInto(const AccessibleNode& form, const QString& field, const QString& text) {
        const auto control = form.find("", field);
        ASSERT_TRUE(control) << field.toStdString();
        ASSERT_TRUE(control->grabFocus());
        X11Probe::waitFor([&] { return control->hasState("focused"); }, 2000);
        X11Probe::xdotool({"type", "--delay", "10", text});
    }
    // A new form, filled in, with its two fields as a reader finds them.
    struct FormFields {
        AccessibleNode form, email, message;
    };
    std::optional<FormFields> openWithFields() {
        const auto form = openAndFill({}, "The clock");
        const auto email = form ? form->find("text", "Email") : std::nullopt;
        const auto message = form ? form->find("", "Message") : std::nullopt;
        if (!email || !message) return std::nullopt;
        return FormFields{*form, *email, *message};
    }
    // Moves the focus from one field to the other until the reader hears it: Qt's bridge sends events, and
    // holds keys for a reader, once it knows that one listens.
    static bool focusMoveHeard(HeardEvents& heard, const AccessibleNode& from, const AccessibleNode& to) {
        return X11Probe::waitFor([&] {
            return from.grabFocus() && to.grabFocus() && heard.heardFrom("object:state-changed:focused", to);
        });
    }
    static void press(const AccessibleNode& within, const QString& button) {
        const auto control = within.find("push button", button);
        ASSERT_TRUE(control) << button.toStdString();
        EXPECT_TRUE(control->doAction("Press"));
    }
    // Opens a new form from the tray menu's "Send Feedback…" (the fifth row) and fills it in.
    std::optional<AccessibleNode> openAndFill(const QString& email, const QString& message) {
        TrayHost::choose(probe, {"Down", "Down", "Down", "Down", "Down", "Return"});
        auto form = window(formTitle);
        if (!form) return std::nullopt;
        X11Probe::xdotool({"search", "--sync", "--name", formTitle, "windowactivate", "--sync"});
        if (!email.isEmpty()) typeInto(*form, "Email", email);
        typeInto(*form, "Message", message);
        return form;
    }
    // The alert of that title, with its text.
    std::optional<AccessibleNode> alertSaying(const QString& title, const QString& text,
                                              int timeoutMs = 5000) {
        auto alert = window(title, timeoutMs);
        EXPECT_TRUE(alert) << title.toStdString() << "\n" << quillmere.output().toStdString();
        if (alert) {
            EXPECT_TRUE(alert->find("", text)) << "the alert says: " << text.toStdString();
        }
        return alert;
    }

    LoopbackHttpServer server;
};

// The same user with a build that has no feedback service.
class UnservedFeedback : public Feedback {
protected:
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
        startWithTrayIcon();
    }
};
} // namespace

TEST_F(UnservedFeedback, AScreenReaderReadsWhyNothingCanBeSent) {
    const auto form = openAndFill({}, "Hello");
    ASSERT_TRUE(form) << quillmere.output().toStdString();
    const QString reason =
        "This build of Quillmere has no feedback service, so feedback cannot be sent from here.";
    std::optional<AccessibleNode> label;
    for (const AccessibleNode& node : form->descendants())
        if (node.role() == "label" && (node.name() == reason || node.text() == reason)) label = node;
    ASSERT_TRUE(label) << "no label says why";
    EXPECT_TRUE(label->hasState("showing"));
    // A screen reader says a label's name, or its description when the name is not the text itself.
    EXPECT_TRUE(label->name() == reason || label->description() == reason)
        << "named \"" << label->name().toStdString() << "\", described \""
        << label->description().toStdString() << "\"";
    EXPECT_FALSE(form->find("push button", "Submit")->hasState("enabled"));
}

TEST_F(Feedback, TheTrayFormSendsOnceThenKeepsToTheLimit) {
    const auto form = openAndFill("me@example.org", "The clock is lovely");
    ASSERT_TRUE(form) << quillmere.output().toStdString();
    for (const char* control : {"Name", "Email", "Message",
                                "Include diagnostics (system information and settings)", "Cancel", "Submit"})
        EXPECT_TRUE(form->find("", control)) << control;
    press(*form, "Submit");
    const auto thanks = alertSaying("Thank You!",
                                    "Your feedback has been successfully sent. We appreciate you "
                                    "taking the time to help improve Quillmere.",
                                    15000);
    ASSERT_TRUE(thanks);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].path(), "/feedback");
    const QJsonObject body = QJsonDocument::fromJson(server.requests[0].body).object();
    EXPECT_EQ(body.keys(), (QStringList{"diagnostics", "email", "message", "name", "posthog_id"}));
    for (const QJsonValue& value : body)
        EXPECT_TRUE(value.isString());
    EXPECT_EQ(body.value("message").toString(), "The clock is lovely");
    EXPECT_EQ(body.value("email").toString(), "me@example.org");
    EXPECT_TRUE(body.value("diagnostics").toString().contains("\nSettings:\n  Spotlight Diameter: "));
    press(*thanks, "OK");
    EXPECT_TRUE(gone("Thank You!"));
    EXPECT_TRUE(gone(formTitle)) << "the form closes after OK";

    const auto second = openAndFill({}, "And one more thing");
    ASSERT_TRUE(second);
    press(*second, "Submit");
    const auto wait = window("Please Wait Before Sending More Feedback");
    ASSERT_TRUE(wait);
    const auto texts = wait->descendants();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const AccessibleNode& node) {
        return node.name().startsWith(
                   "To prevent spam, there's a limit on feedback submissions. Please wait ") &&
               node.name().endsWith(" seconds before sending again.");
    }));
    press(*wait, "OK");
    EXPECT_TRUE(gone("Please Wait Before Sending More Feedback"));
    EXPECT_TRUE(probe.shownWindow(formTitle)) << "the form stays for later";
    EXPECT_EQ(server.requests.size(), 1) << "nothing was sent within the minute";
}

// The red of a refused address is also said: the field is an invalid entry, described by the reason,
// which stands under it in words; all of it goes once the address is whole. Typing, as a reader hears it,
// prints no warning.
TEST_F(Feedback, ARefusedAddressIsToldInWordsAndAsAnInvalidEntry) {
    HeardEvents heard(quillmere.processId());
    const auto form = openAndFill("me@example", "The clock is lovely");
    ASSERT_TRUE(form) << quillmere.output().toStdString();
    const QString reason = "Please enter a valid email address or leave it blank";
    const auto email = form->find("text", "Email");
    ASSERT_TRUE(email);
    const auto reasonShown = [&] {
        const auto label = form->find("label", reason);
        return label && label->hasState("showing");
    };
    EXPECT_TRUE(X11Probe::waitFor([&] { return email->hasState("invalid-entry"); }));
    EXPECT_TRUE(heard.heardFrom("object:state-changed:invalid-entry", *email));
    EXPECT_EQ(email->description(), reason);
    EXPECT_TRUE(X11Probe::waitFor(reasonShown));
    EXPECT_FALSE(form->find("push button", "Submit")->hasState("enabled"));
    const QStringList refused = email->states();

    // The message field has the focus now; the address is made whole as a reader would.
    ASSERT_TRUE(email->setText("me@example.org"));
    EXPECT_TRUE(X11Probe::waitFor([&] { return !email->hasState("invalid-entry") && !reasonShown(); }));
    EXPECT_NE(email->description(), reason);
    EXPECT_TRUE(form->find("push button", "Submit")->hasState("enabled"));
    // Besides the invalid entry, what the field reports refused is what Qt reports of it.
    QStringList whole = email->states();
    whole << "invalid-entry";
    whole.sort();
    EXPECT_EQ(refused, whole);
    const std::vector<std::string> unlisted = heard.fromUnlistedSources();
    EXPECT_TRUE(unlisted.empty()) << unlisted.size() << " such as " << unlisted.front();
}

// Every key typed in the form checks the address, but a reader hears of the address's description only
// when it changes: as the address is refused at its first letter, and as it is accepted.
TEST_F(Feedback, TheAddressIsDescribedAnewOnlyWhenItsDescriptionChanges) {
    const auto opened = openWithFields();
    ASSERT_TRUE(opened) << quillmere.output().toStdString();
    const auto& [form, email, message] = *opened;
    HeardEvents heard(quillmere.processId());
    ASSERT_TRUE(focusMoveHeard(heard, message, email));
    typeInto(form, "Email", "me@example");
    typeInto(form, "Message", " is lovely");
    typeInto(form, "Email", ".org");
    // Its text is read once every key is handled, after the events of all of them.
    ASSERT_TRUE(X11Probe::waitFor([&email = email] { return email.text() == "me@example.org"; }));
    EXPECT_EQ(heard.timesHeardFrom("object:property-change:accessible-description", email), 2u);
}

// While a reader listens, Qt holds each key until the reader has answered for it: keys typed while Escape
// closes the form are held for a window that goes. A sanitizer build of the program then shows what became
// of them at its exit, which the clean standard error at the end of every test checks.
TEST_F(Feedback, KeysTypedWhileEscapeClosesTheFormLeaveNothingBehind) {
    const auto opened = openWithFields();
    ASSERT_TRUE(opened) << quillmere.output().toStdString();
    const auto& [form, email, message] = *opened;
    HeardEvents heard(quillmere.processId());
    ASSERT_TRUE(focusMoveHeard(heard, email, message));
    X11Probe::xdotool({"key", "--delay", "0", "Escape", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    EXPECT_TRUE(gone(formTitle));
}

TEST_F(Feedback, AServerErrorIsReportedAndTheNextSubmitIsSent) {
    server.queue({500});
    const auto form = openAndFill({}, "It crashed");
    ASSERT_TRUE(form) << quillmere.output().toStdString();
    press(*form, "Submit");
    const auto failed = alertSaying(
        "Failed to Send Feedback", "The server returned an error (code 500). Please try again later.", 15000);
    ASSERT_TRUE(failed);
    EXPECT_EQ(server.requests.size(), 1);
    press(*failed, "OK");
    EXPECT_TRUE(gone("Failed to Send Feedback"));
    press(*form, "Submit");
    EXPECT_TRUE(alertSaying("Thank You!",
                            "Your feedback has been successfully sent. We appreciate you taking the "
                            "time to help improve Quillmere.",
                            15000));
    EXPECT_EQ(server.requests.size(), 2) << "a failed send does not count against the limit";
}
