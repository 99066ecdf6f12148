/*
 * Runs the program from command line to event loop. Options that only need an answer and a display
 * that can't be used end the run before a Qt application object exists; then the application is
 * prepared and the single-instance claim decides whether this run carries on or hands its request
 * to the one already running. Only the claiming run builds the shell, whose parts are locals of
 * main, each handed the ones made before it. The exit code is 2 for an unknown option, 1 for a
 * display problem or an unanswered handover, 0 for help, version or an answered handover, and
 * otherwise the event loop's.
 */
#include "app/AXManager.h"
#include "app/AppDelegate.h"
#include "app/LaunchOptions.h"
#include "app/MenuCommands.h"
#include "app/NotificationWatch.h"
#include "app/PointerItems.h"
#include "app/StatusItem.h"
#include "app/StatusMenu.h"
#include "app/TimerWiring.h"
#include "app/WindowPresenter.h"
#include "feedback/FeedbackWindowController.h"
#include "onboarding/OnboardingWindowControllerImpl.h"
#include "overlay/ViewModel.h"
#include "platform/common/AccessibilityBusFollower.h"
#include "platform/common/AccessibilityBusGuard.h"
#include "platform/common/AtomicFile.h"
#include "platform/common/Log.h"
#include "platform/common/NotificationCenter.h"
#include "platform/common/QtEventLoop.h"
#include "platform/common/SignalWatcher.h"
#include "platform/common/SingleInstance.h"
#include "platform/common/Sound.h"
#include "platform/common/SuperKeyTranslator.h"
#include "platform/common/WindowSizeHints.h"
#include "platform/dbus/BusAutolaunch.h"
#include "platform/x11/DisplayCheck.h"
#include "prefs/SettingsWindowController.h"
#include "services/AppInfo.h"
#include "services/QMAnalytics.h"
#include "services/ServiceConfig.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutApplier.h"
#include "shortcuts/ShortcutManager.h"
#include "timers/FloatingTimerInputController.h"
#include "timers/StoreCopy.h"
#include "timers/TimerCreator.h"
#include "timers/TimerPoller.h"
#include "ui/BoundedChildrenAccessibility.h"
#include "ui/FocusReturn.h"
#include "ui/IndicatorOutlineStyle.h"
#include "ui/ItemViewAccessibility.h"
#include "ui/KeptWindows.h"
#include "ui/ReachableEvents.h"
#include "ui/ReaderKeyHold.h"
#include "windows/PresentedWindows.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <clocale>
#include <cstdio>

namespace {
// Built by hand because QCoreApplication::arguments() needs an application object, and the options
// are read before there is one. The program's own name stays in as the first entry.
QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// A second start asks the running instance to open first-time setup, or else its way in (settings).
// Unanswered, nothing was opened: a failure to whoever started it.
int handOver(const SingleInstance& instance, bool openSetup) {
    using Request = SingleInstance::Request;
    // Any answer other than done takes this branch, so the lines below are printed only once the
    // running instance has confirmed the request.
    if (instance.ask(openSetup ? Request::openSetup : Request::openSettings) !=
        SingleInstance::Answer::done) {
        printLine(QStringLiteral("Quillmere is already running in this session, but it did not answer."));
        return 1;
    }
    printLine(openSetup ? QStringLiteral("Quillmere is already running; it opens first-time setup now.")
                        : QStringLiteral("Quillmere is already running."));
    return 0;
}

// Only once this run holds the instance lock: another run's writes and copies may be under way before.
void removeLeftoversOfKilledRuns() {
    // Without a settings path there is nothing to clear beside it, but leftover store copies are
    // still removed.
    if (const auto settings = AppConfig::settingsFileURL()) AtomicFile::removeLeftovers(*settings);
    StoreCopy::removeLeftovers();
}
} // namespace

int main(int argc, char** argv) {
    const LaunchOptions options = LaunchOptions::parse(argumentList(argc, argv));
    // Tested ahead of help and version, so an unknown option given along with them still ends in
    // the error and code 2.
    if (!options.unknown.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(LaunchOptions::unknownOptionText(options.unknown)));
        return 2;
    }
    if (options.help || options.version) {
        printLine(options.help ? LaunchOptions::helpText() : LaunchOptions::versionText());
        return 0;
    }
    // Qt aborts the process when QApplication can't reach a display, so this has to come before
    // the application is made; it turns that into a message and exit code 1.
    if (const auto problem = DisplayCheck::problem()) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        return 1;
    }
    disableBusAutolaunch();
    Log::setVerbose(options.verbose);
    AccessibilityBusFollower::install();
    // Declared ahead of the instance and the shell's parts, so it is destroyed after them. Qt
    // keeps a reference to argc, which must stay valid as long as the application does; main's own
    // parameter does.
    const auto app = makeApplication<QApplication>(argc, argv);
    // Qt adopts the user's locale for C functions; numbers in files must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    // Every window carries the installed entry's icon and name, so taskbars group them with it.
    QApplication::setDesktopFileName(QStringLiteral("quillmere"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/QuillmereLogo.png")));
    // Closing a window, such as the feedback form while nothing else is open, must not end a
    // program that goes on working from the tray. Ending it takes an explicit quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new IndicatorOutlineStyle);
    ItemViewAccessibility::install();
    BoundedChildrenAccessibility::install();
    ReachableEvents::install();
    AccessibilityBusGuard::install();
    KeptWindows::install();
    FocusReturn::install();
    ReaderKeyHold::install();
    WindowSizeHints::install();
    SuperKeyTranslator::install();

    SingleInstance instance(QStringLiteral("quillmere"));
    // A run that can't claim leaves here, before it touches leftovers or builds the shell. With
    // forceOnboarding set, the running instance is asked for openSetup, otherwise for
    // openSettings.
    if (!instance.claim()) return handOver(instance, options.forceOnboarding);
    removeLeftoversOfKilledRuns();

    SignalWatcher signalWatcher;
    // Turns a termination request into an ordinary quit, so aboutToQuit is still emitted and the
    // delegate's applicationWillTerminate runs as on any other exit.
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, app.get(),
                     &QCoreApplication::quit);

    ServiceConfig::setAppVersion({AppInfo::version(), AppInfo::bundleVersion()});
    WindowFactories& windowFactories = WindowFactories::installed();
    windowFactories.feedback = [] { return FeedbackWindowController::loadFromStoryboard(); };

    // The application shell, each part given what it works with.
    AppConfig& config = AppConfig::shared();
    ViewModel& model = ViewModel::shared();
    QMAnalytics& analytics = QMAnalytics::shared();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    TimerCreator& timers = TimerCreator::shared();
    // The desktop's "complete" sound stands in for the chime of a finished timer.
    TimerWiring timerWiring(timers, TimerPoller::shared(), model,
                            [] { Sound::play(QStringLiteral("complete")); });
    // The order from here on is fixed by the constructors: items takes statusItem, windows takes
    // items, commands takes windows, and statusMenu and shortcuts take commands. Destruction runs
    // the other way, so each part goes before those it was given.
    StatusItem statusItem;
    PointerItems items(config, model, analytics, center, statusItem);
    WindowPresenter windows(items, statusItem, ShortcutManager::shared(), config, analytics, windowFactories);
    MenuCommands commands(items, windows, analytics, timers, FloatingTimerInputController::shared());
    StatusMenu statusMenu(commands, items);
    ShortcutApplier shortcuts(commands);
    NotificationWatch notifications(items, AXManager::shared(), config);
    AppDelegate delegate(QCoreApplication::arguments(),
                         {config, model, analytics, center, timerWiring, statusItem, statusMenu, items,
                          windows, commands, shortcuts, notifications});

    // Set only now because it captures windows, which is itself constructed with windowFactories.
    // The capture is by reference, so the factory may be called only while main's locals exist.
    windowFactories.onboarding = [&windows] {
        return OnboardingWindowControllerImpl::instantiate([&windows] { windows.onboardingDidComplete(); });
    };
    // As the tray's "Run Setup…" does.
    QObject::connect(&instance, &SingleInstance::setupRequested, &windows,
                     &WindowPresenter::showOnboardingWizard);
    QObject::connect(&instance, &SingleInstance::settingsRequested, &windows, &WindowPresenter::showWayIn);
    // The settings window reaches the shell through these three callbacks. The active window is
    // looked up when the update check is asked for, not here, and is null if none of the program's
    // windows is active then.
    SettingsWindowController::install(
        {[&commands] { commands.sendFeedbackAction(); },
         // Asked from the settings window, which has the keyboard.
         [&commands] { commands.checkForUpdates(QApplication::activeWindow()); },
         [&windows] { windows.showOnboardingWizard(); }});
    // Emitted as the event loop ends, while main's locals still stand, so the delegate can use
    // every part it was given during shutdown.
    QObject::connect(app.get(), &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    // A zero timer fires once exec is processing events, so launching finishes inside the running
    // loop. Called directly here, a quit during launch would have no effect, since no loop would
    // be there to end.
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}
