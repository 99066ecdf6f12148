#include "common/EventLoopWait.h"
#include "common/TempEnv.h"
#include "overlay/QMWindow.h"
#include "overlay/QMWindowController.h"
#include "overlay/ViewController.h"
#include "platform/common/ScreenCapture.h"
#include "platform/common/Screens.h"
#include "platform/x11/Pointer.h"
#include "settings/AppConfig.h"
#include "ui/TimeScale.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The spotlight on a real X server needs Qt's xcb platform; this runs the case below in a child process of
// the same program started on it.
TEST(SpotlightOnX, PassesInAProcessOnTheXServer) {
    if (QGuiApplication::platformName() == "xcb") GTEST_SKIP() << "already the child process";
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X server";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SpotlightOnXServer.*"});
    ASSERT_TRUE(child.waitForFinished(stretchedDeadline(60000)));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
}

QRgb onScreen(QPoint at) {
    return ScreenCapture::grab(Screens::all().first()).pixel(at);
}

// A coloured window under the pointer: the spotlight takes its picture before covering it, shows it in
// the lens framed by the rings, and lets go of the keyboard when Escape closes it.
TEST(SpotlightOnXServer, ShowsTheScreenUnderThePointerAndClosesOnEscape) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "runs in the child of SpotlightOnX";
    TempEnv env;
    TimeScale::setFactor(0);
    const QColor colour(200, 40, 90);
    QWidget underneath(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    underneath.setPalette(palette);
    underneath.setAutoFillBackground(true);
    underneath.setGeometry(200, 150, 500, 400);
    underneath.show();
    const QPoint at(450, 350);
    ASSERT_TRUE(waitUntil([&] { return onScreen(at) == colour.rgb(); }, 10000)) << "the window never showed";
    Pointer::warp(at);

    QMWindowController controller;
    AppConfig::shared().settings = Settings();
    AppConfig::shared().settings.dismissWithMouseMove = false;
    ASSERT_TRUE(controller.showWindow());
    const ViewController& view = *controller.qmViewController;
    EXPECT_EQ(view.baseImage().size(), Screens::all().first().frame.size());
    EXPECT_EQ(view.baseImage().pixel(at), colour.rgb());
    EXPECT_EQ(view.overlayImage().pixel(150, 150), colour.rgb());
    // Scale 1 at once on a time scale of 0: the white inner ring lies 153 out, the black outer one 156.
    EXPECT_TRUE(waitUntil([&] { return onScreen(at + QPoint(153, 0)) == qRgb(255, 255, 255); }, 10000));
    EXPECT_EQ(onScreen(at + QPoint(155, 0)), qRgb(0, 0, 0));
    EXPECT_EQ(onScreen(at), colour.rgb());

    QProcess::execute("xdotool", {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return !controller.isShown(); }, 10000));
    TimeScale::setFactor(1);
}

} // namespace
