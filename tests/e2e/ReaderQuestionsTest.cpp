/*
 * Puts a fixed list of AT-SPI questions to the running program's accessible elements and fails
 * once one stays unanswered. The list is built once; sweep() asks it of a window's elements in
 * turn and then checks that the program still answers. A second helper fills one-line fields and
 * checks the word and sentence reported at the caret. SetUp() only prepares the settings: each
 * test writes them, starts the program and opens the windows it needs. The helpers fail with
 * ASSERT, which leaves only the helper, so the tests call them through ASSERT_NO_FATAL_FAILURE.
 */
#include "common/EventLoopWait.h"
#include "e2e/ChatApp.h"
#include "e2e/E2eFixture.h"
#include "platform/common/UserDefaults.h"

#include <QElapsedTimer>
#include <climits>
#include <cstdio>
#include <set>

namespace {
const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString text = QStringLiteral("org.a11y.atspi.Text");
const QString table = QStringLiteral("org.a11y.atspi.Table");
// Properties are read through this interface, with the interface that owns them as the first
// argument: the caret is Get(Text, CaretOffset).
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
// AT-SPI's boundaries: the start of a word and of a sentence.
constexpr uint wordStart = 1;
// Both are uint because the boundary goes over D-Bus as an unsigned number; a plain int would be
// sent as another type.
constexpr uint sentenceStart = 3;

// One call to put to an element. The interface is its full D-Bus name, and the type inside each
// QVariant decides the type sent, so 0 and 0u are different arguments.
struct Question {
    QString interface;
    QString method;
    QVariantList arguments;
};

// For failure messages; gives, say, org.a11y.atspi.Text.GetText(-1, 2147483647).
std::string described(const Question& question) {
    QStringList arguments;
    for (const QVariant& argument : question.arguments)
        arguments << argument.toString();
    return (question.interface + '.' + question.method + '(' + arguments.join(", ") + ')').toStdString();
}

// Every question of every AT-SPI interface that changes nothing, asked whether or not the element offers
// the interface, with numbers a reader may send: below zero, zero, one, past any end.
QList<Question> everyQuestion() {
    // Held as int, as offsets, indexes and positions are sent signed; the coordinate values below
    // are uint because that argument is unsigned.
    const QVariantList odd{-1, 0, 1, INT_MAX};
    const QList<uint> coordinates{0, 1, 2};
    QList<Question> all;
    const auto ask = [&](const QString& interface, const QString& method,
                         const QVariantList& arguments = {}) {
        // Callers give the short name and the prefix is put on here, so a question to the
        // Properties interface has to be appended directly, as property() does.
        all.append({"org.a11y.atspi." + interface, method, arguments});
    };
    const auto eachOdd = [&](const QString& interface, const QString& method) {
        for (const QVariant& number : odd)
            ask(interface, method, {number});
    };
    // All 16 pairs, so ranges that run backwards are asked too, such as from 2147483647 to -1.
    const auto eachOddPair = [&](const QString& interface, const QString& method) {
        for (const QVariant& first : odd)
            for (const QVariant& second : odd)
                ask(interface, method, {first, second});
    };
    // One Get for each name and one GetAll for the interface: the two names given for Image make
    // three questions, and an empty list still asks GetAll.
    const auto property = [&](const QString& interface, const QStringList& names) {
        for (const QString& name : names)
            all.append({properties, "Get", {"org.a11y.atspi." + interface, name}});
        all.append({properties, "GetAll", {"org.a11y.atspi." + interface}});
    };

    property("Accessible", {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId"});
    eachOdd("Accessible", "GetChildAtIndex");
    for (const char* method :
         {"GetChildren", "GetIndexInParent", "GetRelationSet", "GetRole", "GetRoleName",
          "GetLocalizedRoleName", "GetState", "GetAttributes", "GetApplication", "GetInterfaces"})
        ask("Accessible", method);

    property("Action", {"NActions"});
    // Only getters are asked. Performing an action would press the controls being swept and could
    // change or close the window half way.
    for (const char* method : {"GetName", "GetDescription", "GetLocalizedName", "GetKeyBinding"})
        eachOdd("Action", method);
    ask("Action", "GetActions");

    // Each coordinate value gives 73 questions: 3 for each of 16 points, 4 with the coordinate
    // alone, 5 for each of 4 offsets, and one bounded range. The three values together give 219.
    for (const uint coordinate : coordinates) {
        for (const QVariant& x : odd)
            for (const QVariant& y : odd) {
                ask("Component", "Contains", {x, y, coordinate});
                ask("Component", "GetAccessibleAtPoint", {x, y, coordinate});
                ask("Text", "GetOffsetAtPoint", {x, y, coordinate});
            }
        ask("Component", "GetExtents", {coordinate});
        ask("Component", "GetPosition", {coordinate});
        ask("Image", "GetImageExtents", {coordinate});
        ask("Image", "GetImagePosition", {coordinate});
        for (const QVariant& offset : odd) {
            ask("Text", "GetCharacterExtents", {offset, coordinate});
            for (const QVariant& end : odd)
                ask("Text", "GetRangeExtents", {offset, end, coordinate});
        }
        // The rectangle is signed and the last three arguments are unsigned, hence 0u: a plain 0
        // there would change the call's signature.
        ask("Text", "GetBoundedRanges", {0, 0, INT_MAX, INT_MAX, coordinate, 0u, 0u});
    }
    for (const char* method : {"GetSize", "GetLayer", "GetMDIZOrder", "GetAlpha"})
        ask("Component", method);

    property("Text", {"CharacterCount", "CaretOffset"});
    for (const QVariant& offset : odd) {
        // Seven boundaries for three methods, and five granularities, make 26 questions for an
        // offset and 104 over the four offsets.
        for (uint boundary = 0; boundary <= 6; ++boundary)
            for (const char* method : {"GetTextAtOffset", "GetTextBeforeOffset", "GetTextAfterOffset"})
                ask("Text", method, {offset, boundary});
        for (uint granularity = 0; granularity <= 4; ++granularity)
            ask("Text", "GetStringAtOffset", {offset, granularity});
        ask("Text", "GetCharacterAtOffset", {offset});
        ask("Text", "GetAttributeValue", {offset, QStringLiteral("fg-color")});
        ask("Text", "GetAttributes", {offset});
        ask("Text", "GetAttributeRun", {offset, true});
        ask("Text", "GetSelection", {offset});
        ask("Hypertext", "GetLink", {offset});
        ask("Hypertext", "GetLinkIndex", {offset});
        ask("Selection", "GetSelectedChild", {offset});
        ask("Selection", "IsChildSelected", {offset});
        ask("Table", "GetRowAtIndex", {offset});
        ask("Table", "GetColumnAtIndex", {offset});
        ask("Table", "GetRowDescription", {offset});
        ask("Table", "GetColumnDescription", {offset});
        ask("Table", "GetRowHeader", {offset});
        ask("Table", "GetColumnHeader", {offset});
        ask("Table", "IsRowSelected", {offset});
        ask("Table", "IsColumnSelected", {offset});
        ask("Table", "GetRowColumnExtentsAtIndex", {offset});
    }
    eachOddPair("Text", "GetText");
    for (const char* method : {"GetDefaultAttributes", "GetDefaultAttributeSet", "GetNSelections"})
        ask("Text", method);

    property("Value", {"CurrentValue", "MinimumValue", "MaximumValue", "MinimumIncrement", "Text"});
    property("Table", {"NRows", "NColumns", "Caption", "Summary", "NSelectedRows", "NSelectedColumns"});
    for (const char* method :
         {"GetAccessibleAt", "GetIndexAt", "GetRowExtentAt", "GetColumnExtentAt", "IsSelected"})
        eachOddPair("Table", method);
    for (const char* method : {"GetSelectedRows", "GetSelectedColumns", "GetNRows", "GetNColumns"})
        ask("Table", method);
    property("TableCell", {"ColumnSpan", "Position", "RowSpan", "Table"});
    ask("TableCell", "GetRowColumnSpan");
    ask("TableCell", "GetRowHeaderCells");
    ask("TableCell", "GetColumnHeaderCells");
    property("Selection", {"NSelectedChildren"});
    property("Image", {"ImageDescription", "ImageLocale"});
    ask("Image", "GetImageSize");
    property("Hypertext", {});
    ask("Hypertext", "GetNLinks");
    property("Document", {"CurrentPageNumber", "PageCount"});
    ask("Document", "GetLocale");
    ask("Document", "GetAttributes");
    ask("Document", "GetAttributeValue", {QStringLiteral("DocURL")});
    ask("Collection", "GetActiveDescendant");
    ask("Application", "GetLocale", {0u});
    property("Application", {"ToolkitName", "Version", "Id", "AtspiVersion"});
    return all;
}

// A screen reader asking a window's elements every question it can, and the word and sentence at the
// caret of each one-line field, as a reader that echoes words does. A hang shows as a question left
// unanswered, a crash as every later one. The sweep gives each window QUILLMERE_READER_QUESTIONS_SECONDS
// (3 by default); a few minutes of it against a sanitizer build of the program is the run
// docs/development.md describes.
class ReaderQuestions : public E2eFixture {
protected:
    ReaderQuestions()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        // A skip in the base class returns only from its own SetUp(), so it has to be looked for
        // here before going on.
        if (IsSkipped()) return;
        // Without it the settings window has no Timers button for the pane test to press.
        UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), true);
        // The Clock app's store is missing, which the timer reader reports.
        expectStderr(QRegularExpression("error: Failed to open timer database: "));
        ASSERT_TRUE(ChatApp::install(env));
        // Only filled in here. Each test writes it to the store before starting the program, which
        // lets the setup test clear hasCompletedOnboarding first.
        settings = StoredSettings::itemsWithClock();
        settings.hasCompletedOnboarding = true;
        settings.cursorAppList = QList<WatchedApp>{{{}, {}, "org.example.Chat", "Chat"}};
        // Super+Shift+T opens the timer's duration panel.
        settings.setTimerShortcut = CGSKeyboardShortcutDefinition{4, 17, 0x120000, {}};
    }
    // How long one question may take: two seconds on a quiet machine, stretched on a loaded one so
    // that a slow answer is less easily taken for a hang.
    static int answerMs() { return stretchedDeadline(2000); }
    // An unset, unreadable, zero or negative value falls back to 3 seconds, as
    // qEnvironmentVariableIntValue() gives 0 for the first two. 1000LL makes the product 64-bit,
    // so a large number of seconds does not overflow.
    static qint64 sweepMs() {
        const int seconds = qEnvironmentVariableIntValue("QUILLMERE_READER_QUESTIONS_SECONDS");
        return 1000LL * (seconds > 0 ? seconds : 3);
    }
    // An error counts as a failure here, unlike in the sweep, where refusing a question is
    // allowed. Asked after other questions to see that the program is still there.
    static bool answers(const AccessibleNode& node) {
        const AccessibleNode::Reply role = node.ask(accessible, "GetRole", {}, answerMs());
        return role.answered && !role.error;
    }
    // A window of the program, opened from the tray menu with those keys.
    std::optional<AccessibleNode> openFromTray(const QStringList& keys, const QString& title) {
        // Filled in by the condition below, which holds only once the window shows on the X screen
        // and is found in the accessibility tree too. It stays empty when the window is never
        // found, which the callers check.
        std::optional<AccessibleNode> window;
        TrayHost::chooseUntil(probe, keys, [&] {
            return probe.shownWindow(title) && (window = programNode("", title)).has_value();
        });
        return window;
    }
    // The timer's duration panel, opened with its shortcut (which a modal window would keep from it).
    std::optional<AccessibleNode> openTimerPanel() {
        const QString title = QStringLiteral("Quillmere Timer");
        std::optional<AccessibleNode> panel;
        // The shortcut is taken once the items beside the pointer show; pressed again if it came before.
        for (int tries = 0; tries < 3 && !panel; ++tries) {
            // The result is not looked at: if the items never show, the key is pressed all the
            // same, and the missing panel tells.
            X11Probe::waitFor([&] { return itemsWindow().has_value(); });
            X11Probe::xdotool({"key", "super+shift+t"});
            X11Probe::waitFor([&] { return probe.shownWindow(title) && (panel = programNode("", title)); });
        }
        return panel;
    }
    // Every question asked of the window's elements, one of each role first, until the window's time is
    // up; fails at the first question left unanswered.
    void closeTimerPanel() {
        X11Probe::xdotool({"key", "Escape"});
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(QStringLiteral("Quillmere Timer")); }));
    }
    // Lists the window and its descendants once, moves one element of each role to the front, then
    // puts every question to one element before going on to the next.
    void sweep(const AccessibleNode& window, const char* what) {
        std::vector<AccessibleNode> elements{window};
        for (AccessibleNode& element : window.descendants())
            elements.push_back(std::move(element));
        std::set<QString> roles;
        // insert().second is true only the first time a role is met, so frame, button, button,
        // label become frame, button, label, button. A sweep cut short by its time has then spent
        // it on different kinds of element first.
        std::stable_partition(elements.begin(), elements.end(), [&](const AccessibleNode& element) {
            return roles.insert(element.role()).second;
        });
        // Built at the first sweep and shared by later ones, as the list does not depend on the
        // window.
        static const QList<Question> questions = everyQuestion();
        QElapsedTimer running;
        running.start();
        int asked = 0;
        qint64 calls = 0;
        // The clock is read only between elements: one that has been begun gets all its questions,
        // so a sweep may run past its time. The counter ends as the number of elements finished.
        for (; asked < int(elements.size()) && running.elapsed() < sweepMs(); ++asked) {
            for (const Question& question : questions) {
                const AccessibleNode::Reply reply =
                    elements[asked].ask(question.interface, question.method, question.arguments, answerMs());
                ++calls;
                // Only silence fails. An error is a proper reply, since elements are also asked
                // about interfaces they do not offer.
                ASSERT_TRUE(reply.answered) << what << ": " << elements[asked].described() << " left "
                                            << described(question) << " unanswered";
            }
        }
        // Error replies passed above, so one question that must succeed is asked at the end.
        ASSERT_TRUE(answers(window)) << what << ": the program stopped answering";
        std::printf("%s: %d of %zu elements (%zu roles), %lld questions in %lld ms\n", what, asked,
                    elements.size(), roles.size(), static_cast<long long>(calls),
                    static_cast<long long>(running.elapsed()));
        // Summed over the sweeps of one test for its closing line; googletest makes a new fixture
        // for each test, so both start at zero.
        totalElements += asked;
        totalCalls += calls;
    }
    // The word and the sentence at the caret of the field after the text is put in, at its end and at -1
    // (the end, to AT-SPI), each the item that ends there.
    void expectWordAndSentenceAtTheCaret(const AccessibleNode& window, const QString& name,
                                         const QString& typed) {
        const std::optional<AccessibleNode> field = control(window, "text", name);
        ASSERT_TRUE(field) << name.toStdString();
        ASSERT_TRUE(field->setText(typed)) << name.toStdString();
        // The caret is read back rather than assumed to stand at the end after setText().
        const AccessibleNode::Reply caret = field->ask(properties, "Get", {text, "CaretOffset"}, answerMs());
        ASSERT_TRUE(caret.answered && !caret.values.isEmpty()) << name.toStdString();
        for (const int offset : {caret.values.constFirst().toInt(), int(typed.size()), -1})
            for (const uint boundary : {wordStart, sentenceStart}) {
                const AccessibleNode::Reply item =
                    field->ask(text, "GetTextAtOffset", {offset, boundary}, answerMs());
                const std::string asked = name.toStdString() + " at " + std::to_string(offset) +
                                          ", boundary " + std::to_string(boundary);
                ASSERT_TRUE(item.answered) << asked << ": no answer";
                // The reply holds the item, its start and its end; with fewer values the reads
                // below would go out of range.
                ASSERT_EQ(item.values.size(), 3) << asked;
                const int start = item.values[1].toInt();
                const int end = item.values[2].toInt();
                EXPECT_EQ(end, typed.size()) << asked;
                // Without this an empty item could pass: for a text of 12 characters, start 12 and
                // end 12 satisfy both other checks.
                EXPECT_FALSE(item.values[0].toString().isEmpty()) << asked;
                // Ties the item to its offsets: in "Ada Lovelace", the item "Lovelace" from 4 to
                // 12 matches mid(4, 8).
                EXPECT_EQ(item.values[0].toString(), typed.mid(start, end - start)) << asked;
            }
        ASSERT_TRUE(answers(window)) << name.toStdString() << ": the program stopped answering";
    }

    Settings settings;
    int totalElements = 0;
    qint64 totalCalls = 0;
};
} // namespace

TEST_F(ReaderQuestions, TheWordAndSentenceAtTheCaretOfEveryOneLineFieldAreAnswered) {
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<AccessibleNode> panel = openTimerPanel();
    ASSERT_TRUE(panel);
    ASSERT_NO_FATAL_FAILURE(expectWordAndSentenceAtTheCaret(*panel, "Timer duration", "25m"));
    ASSERT_NO_FATAL_FAILURE(closeTimerPanel());

    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
    ASSERT_NO_FATAL_FAILURE(expectWordAndSentenceAtTheCaret(*window, "Search apps", "Cal"));

    const std::optional<AccessibleNode> feedback =
        openFromTray({"Up", "Up", "Up", "Up", "Return"}, "Send Feedback");
    ASSERT_TRUE(feedback);
    ASSERT_NO_FATAL_FAILURE(expectWordAndSentenceAtTheCaret(*feedback, "Name", "Ada Lovelace"));
    ASSERT_NO_FATAL_FAILURE(expectWordAndSentenceAtTheCaret(*feedback, "Email", "ada@example.org"));
}

// Qt's bridge took a table question asked of a shown row of a list for one asked of a table.
TEST_F(ReaderQuestions, ATableQuestionAskedOfAShownRowIsAnsweredWithoutACrash) {
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    ASSERT_TRUE(control(*window, "push button", "Apps")->doAction("Press"));
    const std::optional<AccessibleNode> all = control(*window, "list", "All apps");
    ASSERT_TRUE(all);
    std::optional<AccessibleNode> row;
    // The row is looked up afresh at each try, since the pane was only just chosen and its row may
    // not be there or showing yet.
    ASSERT_TRUE(X11Probe::waitFor([&] { return (row = all->find("", "Chat")) && row->hasState("showing"); }));
    // The row count is asked for by method and by property, then two questions name a cell.
    const Question questions[] = {{table, "GetNRows", {}},
                                  {properties, "Get", {table, "NRows"}},
                                  {table, "GetAccessibleAt", {0, 0}},
                                  {table, "IsSelected", {0, 0}}};
    for (const Question& question : questions) {
        const AccessibleNode::Reply reply =
            row->ask(question.interface, question.method, question.arguments, answerMs());
        // Here the reply must be an error, as a row is no table. EXPECT lets the other questions
        // go on after a wrong reply, while a program that has stopped ends the test on the next
        // line.
        EXPECT_TRUE(reply.answered && reply.error) << described(question);
        ASSERT_TRUE(answers(*window)) << described(question) << ": the program stopped answering";
    }
    // The list itself must still give its row count, so refusing the row has not cost the real
    // table its answers.
    EXPECT_GE(all->rowCount(), 1);
}

// Each press is followed by a sweep that lists the window's elements anew. Every pane has its own
// time: at the default of 3 seconds the six take about 18, or less where the elements run out
// first.
TEST_F(ReaderQuestions, EveryQuestionOfEveryElementOfEverySettingsPaneIsAnswered) {
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<AccessibleNode> window = openSettingsWindow();
    ASSERT_TRUE(window) << quillmere.output().toStdString();
    for (const char* pane : {"General", "Apps", "Design", "Clock", "Timers", "System"}) {
        ASSERT_TRUE(control(*window, "push button", pane)->doAction("Press")) << pane;
        ASSERT_NO_FATAL_FAILURE(sweep(*window, pane));
    }
    std::printf("settings: %d elements, %lld questions\n", totalElements, static_cast<long long>(totalCalls));
}

TEST_F(ReaderQuestions, EveryQuestionOfEveryElementOfTheOtherWindowsAndTheTrayMenuIsAnswered) {
    // Qt's multi-line field warns of a place past its text that a reader asked about, and answers.
    expectStderr(QRegularExpression("QTextCursor::setPosition: Position '-?[0-9]+' out of range"));
    ASSERT_TRUE(stored.write(settings));
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    const std::optional<AccessibleNode> panel = openTimerPanel();
    ASSERT_TRUE(panel);
    ASSERT_NO_FATAL_FAILURE(sweep(*panel, "timer panel"));
    ASSERT_NO_FATAL_FAILURE(closeTimerPanel());
    // No window lists the open menu: a reader learns of it from its item that takes the focus.
    const std::optional<AccessibleNode> item = AccessibleNode::focusedDuring(
        [&] { TrayHost::choose(probe, {"Down"}); }, quillmere.processId(), stretchedDeadline(5000));
    ASSERT_TRUE(item);
    // The focused item's parent is the menu, from which the other items are reached as
    // descendants.
    const std::optional<AccessibleNode> menu = item->parent();
    ASSERT_TRUE(menu);
    ASSERT_NO_FATAL_FAILURE(sweep(*menu, "tray menu"));
    X11Probe::xdotool({"key", "Escape"});
    // An open menu holds the keyboard, so the next keys for the tray wait until it has let go.
    ASSERT_TRUE(X11Probe::waitFor([] { return !X11Probe::keyboardGrabbedElsewhere(); }));
    // Send Feedback is modal, so it comes last.
    const std::optional<AccessibleNode> about = openFromTray({"Up", "Up", "Return"}, "About Quillmere");
    ASSERT_TRUE(about);
    ASSERT_NO_FATAL_FAILURE(sweep(*about, "About"));
    const std::optional<AccessibleNode> feedback =
        openFromTray({"Up", "Up", "Up", "Up", "Return"}, "Send Feedback");
    ASSERT_TRUE(feedback);
    ASSERT_NO_FATAL_FAILURE(sweep(*feedback, "Send Feedback"));

    std::printf("other windows: %d elements, %lld questions\n", totalElements,
                static_cast<long long>(totalCalls));
}

TEST_F(ReaderQuestions, EveryQuestionOfEveryElementOfEverySetupStepIsAnswered) {
    // With setup not done the program opens it at launch, so this test starts the program directly
    // and waits for that window.
    settings.hasCompletedOnboarding = false;
    ASSERT_TRUE(stored.write(settings));
    ASSERT_TRUE(quillmere.start());
    std::optional<AccessibleNode> window;
    ASSERT_TRUE(X11Probe::waitFor([&] { return (window = programNode("", setupTitle)).has_value(); }, 20000));
    // Every step but the last, whose Next ends setup.
    for (int step = 0;; ++step) {
        // The name is a temporary that lives until sweep() returns, which is long enough, as
        // sweep() only prints it.
        ASSERT_NO_FATAL_FAILURE(sweep(*window, ("step " + std::to_string(step)).c_str()));
        const std::optional<AccessibleNode> next = window->find("push button", "Next");
        // Tested after the sweep, so the step at which the loop stops has been swept too. A Next
        // that is missing, hidden or disabled stops it.
        if (!next || !next->hasState("showing") || !next->hasState("enabled")) break;
        ASSERT_TRUE(next->doAction("Press")) << "step " << step;
        // Ends a setup whose Next never goes away: steps 0 to 19 may be left, and the press at
        // step 20 fails the test.
        ASSERT_LT(step, 20) << "setup never ended";
    }
    std::printf("setup: %d elements, %lld questions\n", totalElements, static_cast<long long>(totalCalls));
}
