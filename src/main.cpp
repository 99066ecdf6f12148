#include "app/AppDelegate.h"
#include "app/AppInfo.h"
#include "app/LaunchOptions.h"
#include "app/PresentedWindows.h"
#include "onboarding/OnboardingWindowControllerImpl.h"
#include "platform/common/Log.h"
#include "platform/common/NativePixels.h"
#include "platform/common/SignalWatcher.h"
#include "platform/common/SingleInstance.h"
#include "platform/common/SuperKeyTranslator.h"
#include "platform/dbus/BusAutolaunch.h"
#include "platform/x11/DisplayCheck.h"
#include "prefs/SettingsWindowController.h"
#include "services/FeedbackWindowController.h"
#include "services/ServiceConfig.h"

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>

namespace {
QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// A second start leaves the running instance alone, or asks it to open first-time setup.
int handOver(const SingleInstance& instance, bool openSetup) {
    using Request = SingleInstance::Request;
    if (instance.ask(openSetup ? Request::openSetup : Request::none) != SingleInstance::Answer::done) {
        printLine(QStringLiteral("Quillmere is already running in this session, but it did not answer."));
        return openSetup ? 1 : 0;
    }
    printLine(openSetup ? QStringLiteral("Quillmere is already running; it opens first-time setup now.")
                        : QStringLiteral("Quillmere is already running."));
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    const LaunchOptions options = LaunchOptions::parse(argumentList(argc, argv));
    if (options.help || options.version) {
        printLine(options.help ? LaunchOptions::helpText() : LaunchOptions::versionText());
        return 0;
    }
    if (const auto problem = DisplayCheck::problem()) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        return 1;
    }
    disableBusAutolaunch();
    Log::setVerbose(options.verbose);
    useNativePixels();
    QApplication app(argc, argv);
    // Qt adopts the user's locale for C functions; numbers in files must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setQuitOnLastWindowClosed(false);
    SuperKeyTranslator::install();

    SingleInstance instance(QStringLiteral("quillmere"));
    if (!instance.claim()) return handOver(instance, options.forceOnboarding);

    SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, &app, &QCoreApplication::quit);

    ServiceConfig::setAppVersion({AppInfo::version(), AppInfo::bundleVersion()});
    WindowFactories::installed().feedback = [] { return FeedbackWindowController::loadFromStoryboard(); };

    AppDelegate delegate(QCoreApplication::arguments());
    WindowFactories::installed().onboarding = [&delegate] {
        return OnboardingWindowControllerImpl::instantiate([&delegate] { delegate.onboardingDidComplete(); });
    };
    // As the tray's "Run Setup…" does.
    QObject::connect(&instance, &SingleInstance::setupRequested, &delegate,
                     &AppDelegate::showOnboardingWizard);
    SettingsWindowController::install(
        {[&delegate] { delegate.sendFeedbackAction(); }, [&delegate] { delegate.checkForUpdates(); }});
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}
