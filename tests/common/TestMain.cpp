#include "platform/common/Log.h"
#include "platform/common/QtEventLoop.h"
#include "settings/AppConfig.h"

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <gmock/gmock.h>

namespace {
// Puts back after each test what the program keeps for its whole run, so that a test program run whole
// gives each test what a process of its own would.
class FreshProgramState : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        // The settings in memory outlast a test's settings folder, and a missing file keeps them.
        AppConfig::shared().settings = Settings();
    }
};
} // namespace

int main(int argc, char** argv) {
    // The loop the program runs on.
    const auto app = makeApplication<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // Tests read the info and debug lines too.
    Log::setVerbose(true);
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramState);
    const int result = RUN_ALL_TESTS();
    // Ends as the program does, through the quit path, so that what goes when the application is about
    // to quit (the network managers, with Qt's network thread and a reply it is still reading) goes while
    // the application and its event loop still run. Left to the application's destructor, such a reply
    // and the manager's parts were at times left behind under load, and reported as leaked.
    QTimer::singleShot(0, app.get(), &QCoreApplication::quit);
    app->exec();
    return result;
}
