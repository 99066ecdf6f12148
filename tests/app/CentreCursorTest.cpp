#include "Shell.h"
#include "common/TempEnv.h"
#include "fakes/FakePointer.h"
#include "fakes/FakeScreens.h"

#include <gtest/gtest.h>

namespace {

// The command puts the pointer in the middle of the monitor it is on, whichever that is.
TEST(CentreCursor, MovesThePointerToTheCentreOfItsScreenElseThePrimarys) {
    TempEnv env;
    Shell shell;
    // Primary on the right, a second monitor to its upper left at negative coordinates.
    FakeScreens screens({{{0, 0, 1920, 1080}, {0, 32, 1920, 1048}}, {{-1280, -200, 1280, 1024}, {}}});
    const struct {
        QPoint pointer;
        QPoint centre;
    } cases[] = {
        {{1919, 1079}, {960, 540}},   {{-1, 0}, {-640, 312}},
        {{-1280, -200}, {-640, 312}}, {{-5, 900}, {960, 540}}, // in the gap below the second monitor
        {{5000, 5000}, {960, 540}},
    };
    for (const auto& c : cases) {
        FakePointer pointer(c.pointer);
        shell.commands.centerCursorAction();
        EXPECT_EQ(pointer.position, c.centre) << c.pointer.x() << "," << c.pointer.y();
    }
}

TEST(CentreCursor, WithoutAScreenGoesToTheOrigin) {
    TempEnv env;
    Shell shell;
    FakeScreens none;
    FakePointer pointer({300, 200});
    shell.commands.centerCursorAction();
    EXPECT_EQ(pointer.position, QPoint(0, 0));
}

} // namespace
