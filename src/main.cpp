#include "app/AppDelegate.h"
#include "platform/NativePixels.h"
#include "platform/SignalWatcher.h"
#include "prefs/SettingsWindowController.h"

#include <QApplication>
#include <QTimer>
#include <clocale>

int main(int argc, char** argv) {
    useNativePixels();
    QApplication app(argc, argv);
    // Qt adopts the user's locale for C functions; numbers in files must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setQuitOnLastWindowClosed(false);

    SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, &app, &QCoreApplication::quit);

    AppDelegate delegate(QCoreApplication::arguments());
    SettingsWindowController::install(
        {[&delegate] { delegate.sendFeedbackAction(); }, [&delegate] { delegate.checkForUpdates(); }});
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}
