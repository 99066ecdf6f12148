#pragma once

#include <QString>

// An installed application "Chat" (desktop-file id org.example.Chat, windows of class ChatWindow) with a
// plain red icon, so that its icon beside the pointer is easy to find on screen.
class ChatApp {
public:
    // Writes its desktop entry under dataHome and its icon into folder; false when either failed.
    static bool install(const QString& dataHome, const QString& folder);
};
