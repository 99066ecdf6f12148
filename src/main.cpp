#include "app/AppDelegate.h"
#include "app/AppInfo.h"
#include "app/PresentedWindows.h"
#include "onboarding/OnboardingWindowControllerImpl.h"
#include "platform/NativePixels.h"
#include "platform/SignalWatcher.h"
#include "services/FeedbackWindowController.h"
#include "services/ServiceConfig.h"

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

    ServiceConfig::setAppVersion({AppInfo::version(), AppInfo::bundleVersion()});
    WindowFactories::installed().feedback = [] { return FeedbackWindowController::loadFromStoryboard(); };

    AppDelegate delegate(QCoreApplication::arguments());
    WindowFactories::installed().onboarding = [&delegate] {
        return OnboardingWindowControllerImpl::instantiate([&delegate] { delegate.onboardingDidComplete(); });
    };
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}
