#pragma once

#include <QString>

class TempEnv;
class X11Probe;

// The monitored application of the end-to-end tests: "Chat", installed as org.example.Chat with windows
// of class ChatWindow and a plain red icon, so that its icon beside the pointer can be counted.
class ChatApp {
public:
    // Writes its desktop entry and icon into the test's data folder; false when that failed.
    static bool install(const TempEnv& env);
    // Pixels of the icon's red in the shown window of that title; 0 when it is not shown.
    static int redPixels(const X11Probe& probe, const QString& title);
};
