/*
 * Feeds sample stderr lines to E2eFixture::isProblemLine and compares each verdict with the
 * expected one. The samples mix the program's own log lines, messages from Qt and other libraries,
 * and plain sentences the program prints for its user.
 */
#include "e2e/E2eFixture.h"

TEST(StderrCheck, CountsErrorsAndQtWarningsButNotTheProgramsOwnLowerLevels) {
    // The bool is the expected verdict. In a bracketed log line, the level right after the bracket
    // decides, not words further on: "info: the server said error: 500" is no problem, though it
    // contains "error:". Bare library messages count even when they name no level, as
    // "QObject::connect: No such signal" does.
    const std::pair<const char*, bool> cases[] = {
        {"2026-12-13T03:34:26.158 [com.quillmere.app:TimerPoller] error: Failed to open timer database: x",
         true},
        {"2026-12-13T03:34:26.158 [com.quillmere.app:AppConfig] warning: Super+Shift+Down is already taken",
         false},
        {"2026-12-13T03:34:26.158 [com.quillmere.app:Feedback] info: the server said error: 500", false},
        {"2026-12-13T03:34:26.158 [com.quillmere.app:AXManager] debug: Warning: none", false},
        {"QWidget::setLayout: Attempting to set QLayout \"\" on QWidget \"\", which already has a layout",
         true},
        {"QObject::connect: No such signal QAction::toggled(int)", true},
        {"QPainter::begin: Paint device returned engine == 0, type: 2", true},
        {"QXcbConnection: XCB error: 3 (BadWindow), sequence: 1, resource id: 2", true},
        {"qt.qpa.xcb: QXcbConnection: XCB error: 3 (BadWindow)", true},
        {"qt.accessibility.atspi: Could not find accessible on path", true},
        {"WARNING QAccessibleTable::indexOfChild Fix my children... QAccessible::Client \"\"", true},
        {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
        {"Warning: Setting a new default format with a different version or profile", true},
        {"(quillmere:1234): GLib-GObject-WARNING **: 10:00:00.000: invalid cast", true},
        {"libpng error: bad header", true},
        {"Quillmere needs an X11 display and none is set: start it from a terminal of your desktop.", false},
        {"Quillmere: the settings file was moved aside", false},
    };
    // EXPECT rather than ASSERT, so one wrong verdict doesn't hide the rest.
    for (const auto& [line, problem] : cases)
        EXPECT_EQ(E2eFixture::isProblemLine(QString::fromUtf8(line)), problem) << line;
}
