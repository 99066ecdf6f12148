// A drag of 120 steps through the Design pane's preview, wired as the program wires it: the settings file in
// a private folder, the real shortcut applier on the X server's hot keys (paused, as while the settings
// window is open), and the overlay showing its clock and listening for the layout notification. Every step
// is stored as the pane stores it, nothing coalesced. Prints the main thread's time per step (the mouse
// event and everything it leaves queued: the overlay's placing, the preview's painting), the settings
// file's writes and reads, the hot-key registrations, and what one step's parts cost on their own.
// Run it inside scripts/session: it needs a display.
#include "overlay/CursorAppsWindowController.h"
#include "overlay/ViewModel.h"
#include "platform/common/NotificationCenter.h"
#include "platform/x11/HotKeyServer.h"
#include "prefs/design/DesignWriters.h"
#include "prefs/design/PrefsDesignView.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "settings/SettingsCoder.h"
#include "settings/SettingsFile.h"
#include "shortcuts/ShortcutActions.h"
#include "shortcuts/ShortcutApplier.h"
#include "shortcuts/ShortcutManager.h"
#include "ui/InteractiveDragPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int steps = 120;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Passes every call to the X server's hot keys and counts the registrations.
class CountingHotKeys : public HotKeyServer {
public:
    explicit CountingHotKeys(HotKeyServer& real)
        : real(real) {}
    int registerHotKey(qint64 identifier, quint16 keyCode, quint64 modifierFlags, bool exclusive) override {
        ++registrations;
        return real.registerHotKey(identifier, keyCode, modifierFlags, exclusive);
    }
    void removeHotKey(qint64 identifier) override { real.removeHotKey(identifier); }
    void setHotKeyEnabled(qint64 identifier, bool enabled) override {
        real.setHotKeyEnabled(identifier, enabled);
    }
    bool isHotKeyEnabled(qint64 identifier) const override { return real.isHotKeyEnabled(identifier); }
    bool isHotKeyRefused(qint64 identifier) const override { return real.isHotKeyRefused(identifier); }
    OperatingMode operatingMode() const override { return real.operatingMode(); }
    void setOperatingMode(OperatingMode mode) override { real.setOperatingMode(mode); }
    int registrations = 0;

private:
    HotKeyServer& real;
};

class NoActions : public ShortcutActions {
public:
    void setAnalyticsActionIsShortcut(bool) override {}
    void toggleAppActivityIcons() override {}
    void clearActiveAppIcons() override {}
    void centerCursorAction() override {}
    void toggleTimerInput() override {}
    void clearCompletedTimers() override {}
};

// Writes (renames onto) and opens of the settings file, from the folder's inotify events. The closes are
// watched too, though not counted: inotify merges an event with an identical one queued just before it.
class FileWatch {
public:
    explicit FileWatch(const QString& folder)
        : fd(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd, QFile::encodeName(folder).constData(),
                          IN_MOVED_TO | IN_OPEN | IN_CLOSE_NOWRITE);
    }
    ~FileWatch() { close(fd); }
    void drain() {
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t length;
        while ((length = read(fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && qstrcmp(event->name, "Quillmere.plist") == 0) {
                    if (event->mask & IN_MOVED_TO) ++writes;
                    if (event->mask & IN_OPEN) ++opens;
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
    }
    int writes = 0;
    int opens = 0;

private:
    int fd;
};

void send(QWidget* target, QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

struct Figures {
    std::vector<double> ms;
    double percentile(double p) const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto index = std::size_t(std::ceil(p / 100 * double(sorted.size()))) - 1;
        return sorted[std::min(index, sorted.size() - 1)];
    }
};

// Mean time of one call, over n calls.
double timeOf(int n, const std::function<void()>& call) {
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i)
        call();
    return msSince(start) / n;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QDir(root.path()).filePath(QString::fromLatin1(name)).toUtf8());
    QDir().mkpath(QDir(root.path()).filePath("XDG_CONFIG_HOME"));
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "run inside scripts/session: the drag needs the X server's hot keys\n");
        return 2;
    }

    AppConfig& config = AppConfig::shared();
    config.saveSettings([](Settings& s) {
        s.hasCompletedOnboarding = true;
        s.cursorAdditionShowClock = true;
        s.clockFormatEnum = QStringLiteral("timeShort");
        s.cursorAppsPlacementOffsetX = 0;
        s.cursorAppsPlacementOffsetY = 60;
        QList<WatchedApp> apps;
        for (int i = 0; i < 30; ++i)
            apps.append(
                {{}, {}, QStringLiteral("org.example.App%1").arg(i), QStringLiteral("App %1").arg(i)});
        s.cursorAppList = apps;
    });
    HotKeyServer* x11 = HotKeyServer::shared();
    if (!x11) return 2;
    CountingHotKeys hotKeys(*x11);
    HotKeyServer::setShared(&hotKeys);
    NoActions actions;
    ShortcutApplier shortcuts(actions);
    config.setOverlayModel(&ViewModel::shared());
    config.setShortcutApplier([&shortcuts](const Settings& settings) { shortcuts.apply(settings); });
    config.applySettings();
    auto overlay = CursorAppsWindowController::instantiateFromStoryboard(nullptr);
    overlay->showWindow();
    ShortcutManager::shared().pauseAll();

    PrefsDesignView pane;
    pane.resize(584, 700);
    pane.show();
    QElapsedTimer exposed;
    exposed.start();
    while (!(pane.windowHandle() && pane.windowHandle()->isExposed()) && exposed.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();

    // The container's centre round the pointer, 100 points out, from below it back to below it; each step
    // moves both offsets, so each stores twice.
    InteractiveDragPreview* preview = pane.preview();
    const QPointF c = preview->pointerPosition();
    const double half = preview->contentSize().height() / 2;
    const QPointF grip = c + QPointF(0, 60 + half);
    FileWatch file(QDir(root.path()).filePath("XDG_CONFIG_HOME"));
    const int registrationsBefore = hotKeys.registrations;
    send(preview, QEvent::MouseButtonPress, grip);
    Figures step;
    for (int i = 1; i <= steps; ++i) {
        const double angle = 2 * std::numbers::pi * i / steps;
        const QPointF to = c + QPointF(100 * std::sin(angle), 100 * std::cos(angle));
        const auto start = Clock::now();
        send(preview, QEvent::MouseMove, to);
        QCoreApplication::processEvents();
        step.ms.push_back(msSince(start));
    }
    send(preview, QEvent::MouseButtonRelease, preview->mapFromGlobal(QCursor::pos()));
    QCoreApplication::processEvents();
    file.drain();
    const int registrations = hotKeys.registrations - registrationsBefore;

    std::printf("drag of %d steps through the Design pane's preview (main thread, per step)\n", steps);
    std::printf("  median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n", step.percentile(50),
                step.percentile(90), step.percentile(99), step.percentile(100));
    std::printf("  settings file: %d writes, %d opens for reading (%.1f and %.1f a step)\n", file.writes,
                file.opens, double(file.writes) / steps, double(file.opens) / steps);
    std::printf("  hot-key registrations: %d (%.1f a step)\n", registrations, double(registrations) / steps);

    // Where a step's time goes: one layout write and its parts, each alone.
    const int n = 200;
    const DesignWriters::Layout layout{{100, 0}, Orientation::horizontal, StackOrder::oldestFirst};
    double x = 100;
    std::printf("one layout write, and its parts alone (mean of %d)\n", n);
    std::printf(
        "  layout writer (load, write, apply, announce): %.3f ms\n", timeOf(n, [&] {
            DesignWriters::saveLayoutSettings({{x += 0.01, 0}, layout.orientation, layout.stackOrder});
        }));
    std::printf("  loadSettings of the file as last loaded or saved (read, pointer size): %.3f ms\n",
                timeOf(n, [&] { config.loadSettings(); }));
    // Another program's write in between, not timed: the load reads, decodes, encodes and compares.
    const QString path = *AppConfig::settingsFileURL();
    Settings other = config.settings;
    const QByteArray versions[] = {
        SettingsCoder::toXml(other),
        (other.spotlightDiameter = other.spotlightDiameter + 1, SettingsCoder::toXml(other))};
    double changedLoads = 0;
    for (int i = 0; i < n; ++i) {
        SettingsFile::write(path, versions[i % 2]);
        const auto start = Clock::now();
        config.loadSettings();
        changedLoads += msSince(start);
    }
    std::printf(
        "  loadSettings of a file changed elsewhere (read, decode, pointer size, encode and compare): "
        "%.3f ms\n",
        changedLoads / n);
    std::printf("  encode: %.3f ms\n", timeOf(n, [&] { SettingsCoder::toXml(config.settings); }));
    std::printf("  write: %.3f ms\n", timeOf(n, [&] { config.writeSettings(); }));
    std::printf("  applySettings: %.3f ms\n", timeOf(n, [&] { config.applySettings(); }));
    std::printf("  announcing the layout (the overlay reloads): %.3f ms\n", timeOf(n, [&] {
                    NotificationCenter::defaultCenter().post(NotificationNames::prefsLayoutSettingsDidChange);
                }));
    std::printf("  the preview painted: %.3f ms\n", timeOf(n, [&] { preview->repaint(); }));
    overlay->close();
    config.setShortcutApplier({});
    HotKeyServer::setShared(nullptr);
    return 0;
}
