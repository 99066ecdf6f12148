#include "platform/common/Log.h"
#include "platform/common/QtEventLoop.h"

#include <QApplication>
#include <clocale>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    // The loop the program runs on.
    const auto app = makeApplication<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // Tests read the info and debug lines too.
    Log::setVerbose(true);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
