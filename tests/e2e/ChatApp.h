#pragma once

#include <QString>

class TempEnv;
class X11Probe;

// The monitored application of the end-to-end tests: "Chat", installed as org.example.Chat with windows
// of class ChatWindow and a plain red icon, so that its icon beside the pointer can be counted.
class ChatApp {
public:
    // Writes its desktop entry and icon into the test's data folder; false when that failed. A desktop id
    // without "Chat" in it keeps name rules from matching what only the id should match.
    static bool install(const TempEnv& env, const QString& desktopId = QStringLiteral("org.example.Chat"));
    // Pixels of the icon's red in the shown window of that title; 0 when it is not shown.
    static int redPixels(const X11Probe& probe, const QString& title);
};
