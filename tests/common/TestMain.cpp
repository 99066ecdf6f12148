#include "platform/common/Log.h"
#include "platform/common/QtEventLoop.h"

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    // The loop the program runs on.
    const auto app = makeApplication<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // Tests read the info and debug lines too.
    Log::setVerbose(true);
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Ends as the program does, through the quit path, so that what goes when the application is about
    // to quit (the network managers, with Qt's network thread and a reply it is still reading) goes while
    // the application and its event loop still run. Left to the application's destructor, such a reply
    // and the manager's parts were at times left behind under load, and reported as leaked.
    QTimer::singleShot(0, app.get(), &QCoreApplication::quit);
    app->exec();
    return result;
}
