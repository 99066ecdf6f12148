#include "e2e/ChatApp.h"

#include "common/SpecialFile.h"
#include "common/TempEnv.h"
#include "e2e/X11Probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

bool writeFile(const QString& path, const QByteArray& contents) {
    // The result of mkpath is not checked, because a folder that could not be made shows up as a
    // failed open below.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// The test's data folders hold no icon theme, so the hicolor theme's index comes along, as its package
// installs it.
bool installThemeIndex(const TempEnv& env) {
    return writeFile(env.dataHome() + "/icons/hicolor/index.theme",
                     "[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n[scalable/apps]\nSize=48\n"
                     "MinSize=1\nMaxSize=512\nType=Scalable\nContext=Applications\n");
}

QString themedIconPath(const TempEnv& env) {
    return env.dataHome() + "/icons/hicolor/scalable/apps/org.example.ChatIcon.svg";
}

bool installThemedSvg(const TempEnv& env) {
    return installThemeIndex(env) &&
           writeFile(themedIconPath(env),
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\">"
                     "<rect width=\"48\" height=\"48\" fill=\"#ff0000\"/></svg>\n");
}

bool installThemedFifo(const TempEnv& env) {
    // The FIFO takes the very path the SVG would have, so a theme lookup by name arrives at it. An
    // ordinary blocking open for reading waits there until something opens the other end for
    // writing. The call's result is negated because a value that tests true means failure.
    return installThemeIndex(env) && QDir().mkpath(QFileInfo(themedIconPath(env)).path()) &&
           !SpecialFile::make(themedIconPath(env), SpecialFile::Kind::fifo);
}

} // namespace

bool ChatApp::install(const TempEnv& env, const QString& desktopId, Icon icon) {
    QByteArray iconName = "org.example.ChatIcon";
    if (icon == Icon::themedSvg) {
        if (!installThemedSvg(env)) return false;
    } else if (icon == Icon::themedFifo) {
        if (!installThemedFifo(env)) return false;
    } else if (icon == Icon::missingFile) {
        // Nothing is created at this path, yet the entry is still written and the install counts
        // as a success.
        iconName = (env.root() + "/gone.png").toUtf8();
    } else {
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        if (!picture.save(env.root() + "/chat.png")) return false;
        iconName = (env.root() + "/chat.png").toUtf8();
    }
    return writeFile(
        env.dataHome() + "/applications/" + desktopId + ".desktop",
        "[Desktop Entry]\nType=Application\nName=Chat\nStartupWMClass=ChatWindow\nIcon=" + iconName + "\n");
}

int ChatApp::redPixels(const X11Probe& probe, const QString& title) {
    const auto rect = probe.shownWindow(title);
    if (!rect) return 0;
    const QImage shot = probe.grab(*rect);
    int count = 0;
    // The limits accept near-red and drop pale blends: pure red (255, 0, 0) counts, while half red
    // over white, about (255, 128, 128), fails on green and blue.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count +=
                qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 60 && qBlue(shot.pixel(x, y)) < 60;
    return count;
}
