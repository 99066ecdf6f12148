#pragma once

#include <QString>

class TempEnv;
class X11Probe;

// The monitored application of the end-to-end tests: "Chat", installed as org.example.Chat with windows
// of class ChatWindow and a plain red icon, so that its icon beside the pointer can be counted.
class ChatApp {
public:
    // A picture file that the entry names by its path, or only an SVG in the hicolor icon theme that the
    // entry names by its theme name, as many applications ship their icon; or an icon that cannot be
    // loaded: a picture file that is not there, or a FIFO where the theme's file would be.
    enum class Icon { pngFile, themedSvg, missingFile, themedFifo };
    // Writes its desktop entry and icon into the test's data folder; false when that failed. A desktop id
    // without "Chat" in it keeps name rules from matching what only the id should match.
    static bool install(const TempEnv& env, const QString& desktopId = QStringLiteral("org.example.Chat"),
                        Icon icon = Icon::pngFile);
    // Pixels of the icon's red in the shown window of that title; 0 when it is not shown.
    static int redPixels(const X11Probe& probe, const QString& title);
};
