// Opens the settings window, lets it paint, closes it and lets it go, 400 times, and prints the resident
// memory of the process after each hundred: a window that leaves something behind for good shows as a
// rising figure. Run it inside scripts/session (it needs a display); private settings and data folders.
#include "prefs/PrefsPanel.h"
#include "prefs/SettingsWindowController.h"
#include "settings/AppConfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int openings = 400;
constexpr int reportEvery = 100;

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

void runEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Shown, painted on General and on Apps, closed and deleted, as a user opening it to look does.
void openAndClose() {
    auto controller = std::make_unique<SettingsWindowController>(PrefsVC::Actions{});
    controller->setStartupPanelID(PrefsPanel::general);
    QWidget* window = controller->window();
    window->show();
    QElapsedTimer exposed;
    exposed.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && exposed.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    runEventsFor(20);
    window->repaint();
    controller->selectPanel(PrefsPanel::apps);
    runEventsFor(20);
    window->repaint();
    window->close();
    controller.reset();
    // Deferred deletions run in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runEventsFor(10);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    if (!root.isValid()) return 1;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, root.filePath(QString::fromLatin1(name)).toUtf8());
    qputenv("XDG_DATA_DIRS", root.filePath(QStringLiteral("nothing")).toUtf8());
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        std::fprintf(stderr, "note: the offscreen platform keeps no window-system pixmaps; use a display\n");
    AppConfig::shared().loadSettings();
    SettingsWindowController::install(PrefsVC::Actions{});

    std::printf("settings window openings, resident memory (MB)\n");
    std::printf("%8d  %.1f\n", 0, residentMegabytes());
    for (int i = 1; i <= openings; ++i) {
        openAndClose();
        if (i % reportEvery == 0) std::printf("%8d  %.1f\n", i, residentMegabytes());
        std::fflush(stdout);
    }
    return 0;
}
