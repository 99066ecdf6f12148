// Installs about 2,000 font families in a private fontconfig setup (links to one font file, each
// renamed at scan time), opens the settings window on the Clock pane, opens its font menu, scrolls it from
// the first family to the last a page at a time, closes it, then closes the window; prints the resident
// memory at each stage. Run it inside scripts/session (it needs a display). Optional argument: the number
// of families to add (2000).
#include "common/ResidentMemory.h"
#include "prefs/PrefsPanel.h"
#include "prefs/SettingsWindowController.h"
#include "prefs/clock/PrefsClockView.h"
#include "settings/AppConfig.h"
#include "ui/FontOptionMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>

namespace {

constexpr const char* sourceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void runEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A fontconfig file that lists the system fonts and the links, and names each link's family apart.
bool writeFontSetup(const QDir& root, int families) {
    if (!root.mkpath(QStringLiteral("fonts")) || !root.mkpath(QStringLiteral("cache"))) return false;
    QByteArray config = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        "<dir>/usr/share/fonts</dir>\n<dir>" +
                        root.filePath(QStringLiteral("fonts")).toUtf8() + "</dir>\n<cachedir>" +
                        root.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir>\n";
    for (int i = 0; i < families; ++i) {
        const QString name = QStringLiteral("Copy%1").arg(i, 4, 10, QLatin1Char('0'));
        if (!QFile::link(QString::fromLatin1(sourceFont), root.filePath("fonts/" + name + ".ttf")))
            return false;
        config +=
            "<match target=\"scan\"><test name=\"file\" compare=\"contains\"><string>/" + name.toUtf8() +
            ".ttf</string></test><edit name=\"family\" mode=\"assign\" binding=\"same\"><string>Family " +
            name.toUtf8() + "</string></edit></match>\n";
    }
    config += "</fontconfig>\n";
    QFile file(root.filePath(QStringLiteral("fonts.conf")));
    return file.open(QIODevice::WriteOnly) && file.write(config) == config.size();
}

void report(const char* stage) {
    std::printf("%-44s %7.1f\n", stage, residentMiB());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int families = argc > 1 ? std::max(0, std::atoi(argv[1])) : 2000;
    QTemporaryDir root;
    if (!root.isValid() || !QFile::exists(QString::fromLatin1(sourceFont))) return 1;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, root.filePath(QString::fromLatin1(name)).toUtf8());
    if (!writeFontSetup(QDir(root.path()), families)) return 1;
    qputenv("FONTCONFIG_FILE", root.filePath(QStringLiteral("fonts.conf")).toUtf8());
    QApplication app(argc, argv);
    AppConfig::shared().loadSettings();
    SettingsWindowController::install(PrefsVC::Actions{});
    std::printf("font families installed: %lld\n", static_cast<long long>(QFontDatabase::families().size()));
    std::printf("%-44s %7s\n", "stage", "RSS MiB");
    report("started");

    auto controller = std::make_unique<SettingsWindowController>(PrefsVC::Actions{});
    controller->setStartupPanelID(PrefsPanel::clock);
    QWidget* window = controller->window();
    window->show();
    runEventsFor(300);
    report("Clock pane shown");

    FontOptionMenu* menu =
        static_cast<PrefsClockView*>(controller->prefsVC()->pane(PrefsPanel::clock))->fontMenu();
    menu->showPopup();
    runEventsFor(300);
    report("font menu open");
    // Every family drawn once, as a user scrolling to the end sees them.
    QAbstractItemView* list = menu->view();
    const int rows = menu->count();
    const int page = std::max(1, list->viewport()->height() / std::max(1, list->sizeHintForRow(0)));
    for (int row = 0; row < rows; row += page) {
        list->scrollTo(menu->model()->index(std::min(row + page - 1, rows - 1), 0));
        list->viewport()->repaint();
    }
    runEventsFor(300);
    report("font menu scrolled to the last family");
    menu->hidePopup();
    runEventsFor(300);
    report("font menu closed");
    window->close();
    controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runEventsFor(300);
    report("window closed");
    // Qt's font cache lets go of fonts no one uses on a timer.
    runEventsFor(12000);
    report("window closed, 12 s later");
    return 0;
}
