#include "e2e/E2eFixture.h"
#include "platform/common/UserDefaults.h"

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
    // About shows only the logo; its name and version are told with the window.
    EXPECT_TRUE(window->description().startsWith(QStringLiteral("Quillmere, version 0.1.0, Build ")))
        << window->description().toStdString();
    EXPECT_FALSE(window->hasState("no-such-state"));
    EXPECT_EQ(window->extents().size(), shown->size());
    EXPECT_FALSE(AccessibleNode::application("No Such Program", quillmere.processId()).has_value());
}

namespace {
// A user past setup with the timer switch on, so that the settings window has every pane.
class ReaderInSettings : public E2eFixture {
protected:
    ReaderInSettings()
        : E2eFixture(Needs::accessibility) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), true);
        // The Clock app's store is missing, which the timer reader reports.
        expectStderr(QRegularExpression("error: Failed to open timer database: "));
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

// The first element of that role after the one named, in reading order: what a reader reads next.
std::optional<AccessibleNode> nextOfRole(const AccessibleNode& window, const QString& name,
                                         const QString& role) {
    bool passed = false;
    for (const AccessibleNode& node : window.shownInReadingOrder()) {
        if (passed && node.role() == role) return node;
        passed = passed || node.name() == name;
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
    const std::optional<AccessibleNode> text = nextOfRole(window, QString::fromUtf8(shown.slider), "label");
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

TEST_F(Accessibility, TheTrayMenusKeysAreReadAsTheMenuWritesThem) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    std::vector<std::pair<QString, QString>> keys;
    ASSERT_TRUE(TrayHost::chooseUntil(probe, {}, [&] {
        keys.clear();
        const std::optional<AccessibleNode> app = accessibleProgram();
        for (const AccessibleNode& node : app ? app->descendants() : std::vector<AccessibleNode>{})
            if (node.role() == "menu item" && node.hasState("showing") && !node.keyBinding().isEmpty())
                keys.emplace_back(node.name(), node.keyBinding());
        return !keys.empty();
    })) << "no item of the open menu has keys";
    for (const auto& [item, binding] : keys) {
        EXPECT_TRUE(binding.startsWith("Super+")) << item.toStdString() << ": " << binding.toStdString();
        EXPECT_FALSE(binding.contains("Meta")) << item.toStdString() << ": " << binding.toStdString();
    }
    X11Probe::xdotool({"key", "Escape"});
}
