#include "e2e/E2eFixture.h"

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
