#include "e2e/ChatApp.h"
#include "e2e/E2eFixture.h"
#include "e2e/HeardEvents.h"

#include <QRegularExpression>
#include <cmath>

namespace {
class Accessibility : public E2eFixture {
protected:
    Accessibility()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    }
};
} // namespace

TEST_F(Accessibility, AScreenReaderFindsTheProgramsWindowWhereItIsShown) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    std::optional<QRect> shown;
    ASSERT_TRUE(
        TrayHost::chooseUntil(probe, {"Up", "Up", "Return"}, // About Quillmere
                              [&] { return (shown = probe.shownWindow("About Quillmere")).has_value(); }));

    std::optional<AccessibleNode> window;
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return (window = programNode("", "About Quillmere")).has_value(); }, 5000));
    EXPECT_TRUE(window->hasState("showing"));
    EXPECT_EQ(window->role(), "frame");
    // About shows only the logo; its name and version are told with the window.
    EXPECT_TRUE(window->description().startsWith(QStringLiteral("Quillmere, version 0.1.0, Build ")))
        << window->description().toStdString();
    EXPECT_FALSE(window->hasState("no-such-state"));
    EXPECT_EQ(window->extents().size(), shown->size());
    EXPECT_FALSE(AccessibleNode::application("No Such Program", quillmere.processId()).has_value());
}

namespace {
// A user past setup with the timer switch on, so that the settings window has every pane, and one
// installed app, not watched.
class ReaderInSettings : public E2eFixture {
protected:
    ReaderInSettings()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        turnOnTimers();
        ASSERT_TRUE(ChatApp::install(env));
        Settings settings = StoredSettings::itemsWithClock();
        settings.hasCompletedOnboarding = true;
        settings.cursorAdditionsDefaultOpacity = 1.0;
        settings.cursorAdditionsMotionOpacity = 0.2;
        settings.timerTextSize = 20;
        ASSERT_TRUE(stored.write(settings));
        ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
        window = openSettingsWindow();
        ASSERT_TRUE(window) << quillmere.output().toStdString();
    }
    // Chooses the pane with its toolbar button, and the tab of the pane if one is named.
    bool show(const QString& pane, const QString& tab = {}) const {
        const std::optional<AccessibleNode> button = control(*window, "push button", pane);
        if (!button || !button->doAction("Press")) return false;
        if (tab.isEmpty()) return true;
        const std::optional<AccessibleNode> tabButton = control(*window, "radio button", tab);
        return tabButton && tabButton->doAction("Toggle");
    }
    std::optional<AccessibleNode> window;
};

// Where the first element of that role whose name begins so stands in the window's reading order; -1 for
// none.
int readingPosition(const AccessibleNode& window, const QString& role, const QString& name) {
    const std::vector<AccessibleNode> order = window.shownInReadingOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i].role() == role && order[i].name().startsWith(name)) return int(i);
    return -1;
}

struct ReadBefore {
    const char* where;
    const char* firstRole;
    const char* first;
    const char* thenRole;
    const char* then;
};

// Waits until both are on screen and the first is read before the other: while a step still slides in,
// a busy machine may report places that are not yet where they end.
void expectReadBefore(const AccessibleNode& window, const ReadBefore& order) {
    int first = -1, then = -1;
    X11Probe::waitFor([&] {
        first = readingPosition(window, order.firstRole, QString::fromUtf8(order.first));
        then = readingPosition(window, order.thenRole, QString::fromUtf8(order.then));
        return first >= 0 && then >= 0 && first < then;
    });
    ASSERT_GE(first, 0) << order.where << ": " << order.first;
    ASSERT_GE(then, 0) << order.where << ": " << order.then;
    EXPECT_LT(first, then) << order.where << ": \"" << order.first << "\" read after \"" << order.then
                           << "\"";
}

// The first element of that role after the slider of that name, in reading order: what a reader reads next.
std::optional<AccessibleNode> nextAfterSlider(const AccessibleNode& window, const QString& name,
                                              const QString& role) {
    bool passed = false;
    for (const AccessibleNode& node : window.shownInReadingOrder()) {
        if (passed && node.role() == role) return node;
        passed = passed || (node.role() == "slider" && node.name() == name);
    }
    return std::nullopt;
}

// The number a value text begins with: 40 of "40%", 100 of "100% visible".
double leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured().toDouble() : std::nan("");
}

struct SliderCase {
    const char* pane;
    const char* tab;
    const char* slider;
    double minimum, maximum;
};

// Each slider's value, read by a reader, against the text shown beside it, in the same units.
void expectSlidersReadAsShown(const AccessibleNode& window, const SliderCase& shown) {
    std::optional<AccessibleNode> slider;
    std::optional<AccessibleNode::Range> range;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        slider = window.find("slider", QString::fromUtf8(shown.slider));
        return slider && slider->hasState("showing") && (range = slider->range());
    })) << shown.slider;
    const std::optional<AccessibleNode> text =
        nextAfterSlider(window, QString::fromUtf8(shown.slider), "label");
    ASSERT_TRUE(text) << shown.slider;
    EXPECT_NEAR(range->current, leadingNumber(text->name()), 0.01)
        << shown.slider << " reads " << range->current << " beside \"" << text->name().toStdString() << "\"";
    EXPECT_NEAR(range->minimum, shown.minimum, 0.01) << shown.slider;
    EXPECT_NEAR(range->maximum, shown.maximum, 0.01) << shown.slider;
}
} // namespace

TEST_F(ReaderInSettings, SlidersReadTheNumbersShownBesideThem) {
    const SliderCase cases[] = {
        {"Design", "Layout", "Icon Size", 40, 160},
        {"Design", "Layout", "Clock Size", 40, 160},
        {"Design", "Transparency", "Still Transparency", 0, 100},
        {"Design", "Transparency", "Motion Transparency", 0, 100},
        {"Timers", "", "Text Size", 10, 40},
    };
    for (const SliderCase& shown : cases) {
        ASSERT_TRUE(show(shown.pane, shown.tab)) << shown.pane << " " << shown.tab;
        expectSlidersReadAsShown(*window, shown);
    }
}

TEST_F(ReaderInSettings, TheShownPanesButtonIsChecked) {
    const QStringList panes{"General", "Apps", "Design", "Clock", "Timers", "System"};
    for (const QString& shown : QStringList{"General", "Apps", "Timers"}) {
        if (shown != "General") {
            ASSERT_TRUE(show(shown));
        }
        EXPECT_TRUE(X11Probe::waitFor([&] {
            for (const QString& pane : panes) {
                const std::optional<AccessibleNode> button = window->find("push button", pane);
                if (!button || button->hasState("checked") != (pane == shown)) return false;
            }
            return true;
        })) << shown.toStdString()
            << " shown";
    }
}

// An app's row is told to be a check box before it is ticked, and after.
TEST_F(ReaderInSettings, AppRowsAreCheckableTickedOrNot) {
    ASSERT_TRUE(show("Apps"));
    const std::optional<AccessibleNode> all = control(*window, "list", "All apps");
    ASSERT_TRUE(all);
    std::optional<AccessibleNode> row;
    const auto shownRow = [&] { return (row = all->find("", "Chat")) && row->hasState("showing"); };
    ASSERT_TRUE(X11Probe::waitFor(shownRow));
    EXPECT_TRUE(row->hasState("checkable"));
    EXPECT_FALSE(row->hasState("checked"));

    ASSERT_TRUE(row->doAction("Toggle"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return shownRow() && row->hasState("checked"); }));
    EXPECT_TRUE(row->hasState("checkable"));
}

// A reader's NaN or infinity is no number: the slider stays where it was and nothing is stored.
TEST_F(ReaderInSettings, ANumberThatIsNotFiniteLeavesASliderAsItWas) {
    ASSERT_TRUE(show("Design", "Transparency"));
    std::optional<AccessibleNode> slider;
    ASSERT_TRUE(X11Probe::waitFor([&] {
        return (slider = window->find("slider", "Still Transparency")) && slider->hasState("showing");
    }));
    ASSERT_NEAR(slider->range()->current, 100, 0.01);
    for (const double notANumber : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        slider->setCurrentValue(notANumber);
        EXPECT_NEAR(slider->range()->current, 100, 0.01) << notANumber;
        EXPECT_EQ(stored.read()->cursorAdditionsDefaultOpacity.value_or(-1), 1.0) << notANumber;
    }
    // A number is taken, also one so large that only the end of the range is left of it.
    ASSERT_TRUE(slider->setCurrentValue(40));
    EXPECT_TRUE(X11Probe::waitFor(
        [&] { return std::abs(stored.read()->cursorAdditionsDefaultOpacity.value_or(-1) - 0.4) < 0.001; }));
    ASSERT_TRUE(slider->setCurrentValue(1e308));
    EXPECT_NEAR(slider->range()->current, 100, 0.01);
}

// Every element a reader hears of as the panes change, as a search is typed and a row ticked, or as a
// shortcut is recorded, is one it can reach: its parent lists it where it says it stands. Asking that
// prints no warning either, nor does any of it.
TEST_F(ReaderInSettings, EveryElementAReaderHearsOfIsListedByItsParent) {
    HeardEvents heard(quillmere.processId());
    for (const QString pane : {"Apps", "General", "Design", "Clock", "Timers", "System", "Apps"}) {
        ASSERT_TRUE(show(pane));
        ASSERT_TRUE(X11Probe::waitFor([&] {
            const std::optional<AccessibleNode> button = window->find("push button", pane);
            return button && button->hasState("checked");
        })) << pane.toStdString();
        const std::vector<std::string> unlisted = heard.fromUnlistedSources();
        EXPECT_TRUE(unlisted.empty())
            << pane.toStdString() << ": " << unlisted.size() << " such as " << unlisted.front();
    }

    // Typing into the Apps pane's search, which takes the row away, and bringing it back to tick it.
    const std::optional<AccessibleNode> search = control(*window, "text", "Search apps");
    const std::optional<AccessibleNode> all = control(*window, "list", "All apps");
    ASSERT_TRUE(search && all);
    ASSERT_TRUE(X11Probe::waitFor([&] { return search->grabFocus() && search->hasState("focused"); }));
    X11Probe::xdotool({"type", "zz"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return !all->find("", "Chat"); }));
    X11Probe::xdotool({"key", "BackSpace", "BackSpace"});
    std::optional<AccessibleNode> chat;
    ASSERT_TRUE(
        X11Probe::waitFor([&] { return (chat = all->find("", "Chat")) && chat->hasState("showing"); }));
    ASSERT_TRUE(chat->doAction("Toggle"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return chat->hasState("checked"); }));
    std::vector<std::string> unlisted = heard.fromUnlistedSources();
    EXPECT_TRUE(unlisted.empty()) << "searching: " << unlisted.size() << " such as " << unlisted.front();

    ASSERT_TRUE(show("General"));
    const std::optional<AccessibleNode> row = control(*window, "", "Wipe App Icons");
    ASSERT_TRUE(row);
    ASSERT_TRUE(control(*row, "push button", "Clear Shortcut")->doAction("Press"));
    ASSERT_TRUE(control(*row, "push button", "Record Shortcut")->doAction("Press"));
    ASSERT_TRUE(X11Probe::waitFor([&] { return control(*row, "push button", "none").has_value(); }));
    X11Probe::xdotool({"key", "ctrl+alt+k"});
    ASSERT_TRUE(X11Probe::waitFor([&] { return control(*row, "push button", "Ctrl+Alt+K").has_value(); }));
    unlisted = heard.fromUnlistedSources();
    EXPECT_TRUE(unlisted.empty()) << "recording: " << unlisted.size() << " such as " << unlisted.front();
}

// Top to bottom, and a label before its control, as the panes show them.
TEST_F(ReaderInSettings, PanesAreReadInTheOrderTheyAreShown) {
    const ReadBefore cases[] = {
        {"General", "label", "Center Pointer on Display", "push button", "Super+Shift+;"},
        {"General", "check box", "Hide items when taking screenshots", "label", "Not possible on X11"},
        {"Clock", "check box", "Enable Clock", "filler", "Preview"},
        {"System", "label", "Notifications", "label", "Enabled"},
    };
    for (const ReadBefore& order : cases) {
        ASSERT_TRUE(show(order.where)) << order.where;
        expectReadBefore(*window, order);
    }
}

// Each colour button of the Timers pane is named for the colour it sets, and tells the colour it shows.
TEST_F(ReaderInSettings, TimerColourButtonsTellWhatTheySetAndTheirColour) {
    ASSERT_TRUE(show("Timers"));
    for (const char* name : {"Started Background", "Started Text", "Complete Background"}) {
        std::optional<AccessibleNode> well;
        ASSERT_TRUE(X11Probe::waitFor([&] {
            well = window->find("push button", QString::fromUtf8(name));
            return well && well->hasState("showing");
        })) << name;
        const QColor told(well->description());
        ASSERT_TRUE(told.isValid()) << name << ": \"" << well->description().toStdString() << "\"";
        // Read again while the window may still be settling at the pane's size.
        QColor drawn;
        EXPECT_TRUE(X11Probe::waitFor([&] {
            const QRect shown = well->extents();
            drawn = probe.grab(shown).pixelColor(shown.width() / 2, shown.height() / 2);
            return std::abs(drawn.red() - told.red()) + std::abs(drawn.green() - told.green()) +
                       std::abs(drawn.blue() - told.blue()) <=
                   6;
        })) << name
            << " tells " << told.name().toStdString() << ", shows " << drawn.name().toStdString();
    }
}

namespace {
// A new user in first-time setup, with one installed app.
class ReaderInSetup : public E2eFixture {
protected:
    ReaderInSetup()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ChatApp::install(env));
        ASSERT_TRUE(quillmere.start());
        ASSERT_TRUE(
            X11Probe::waitFor([&] { return (window = programNode("", setupTitle)).has_value(); }, 10000))
            << quillmere.output().toStdString();
    }
    // The step's title is on screen, or How It Works shows the tab of that title.
    bool shows(const QString& title) const {
        if (readingPosition(*window, "label", title) >= 0) return true;
        const std::optional<AccessibleNode> tab = window->find("radio button", title);
        return tab && tab->hasState("checked");
    }
    // Presses Next, each time until the next step is on screen, until the step of that title is.
    bool reach(const QString& title) {
        while (!shows(title)) {
            const std::optional<AccessibleNode> next = window->find("push button", "Next");
            if (++step >= setupStepTitles.size() || !next || !next->doAction("Press")) return false;
            if (!X11Probe::waitFor([&] { return shows(setupStepTitles[step]); }, 10000)) return false;
        }
        return true;
    }
    std::optional<AccessibleNode> window;
    qsizetype step = 0;
};
} // namespace

TEST_F(ReaderInSetup, StepsAreReadAsShownAndTheWindowIsAFrame) {
    EXPECT_EQ(window->role(), "frame");
    const ReadBefore cases[] = {
        {"Welcome!", "label", "Welcome!", "push button", "Next"},
        {"Track Apps", "label", "How Quillmere works", "radio button", "Track Apps"},
        {"Grant System Permissions", "label", "Notifications", "label", "Enabled"},
        {"Pick the apps you'd like to monitor", "label", "Pick the apps", "list", "All apps"},
    };
    for (const ReadBefore& order : cases) {
        ASSERT_TRUE(reach(QString::fromUtf8(order.where))) << order.where;
        expectReadBefore(*window, order);
    }
    const std::pair<const char*, SliderCase> sliders[] = {
        {"Set your layout", {"", "", "Clock Size", 40, 160}},
        {"Visibility and transparency options", {"", "", "Still Transparency", 0, 100}},
        {"Visibility and transparency options", {"", "", "Motion Transparency", 0, 100}},
    };
    for (const auto& [step, slider] : sliders) {
        ASSERT_TRUE(reach(QString::fromUtf8(step))) << step;
        expectSlidersReadAsShown(*window, slider);
    }
}
