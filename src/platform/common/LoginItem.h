#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <optional>

// Starting the program when the user logs in: our XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/quillmere.desktop.
class LoginItem {
public:
    // True when that entry exists, is an application entry and is not hidden.
    static bool isEnabled();
    // Writes the entry; nothing on success, otherwise why it could not be written.
    static std::optional<QString> enable();
    // Removes the entry (having none is success); nothing on success, otherwise why not.
    static std::optional<QString> disable();

    // The entry enable() writes for a program: Name, Icon and Comment of the installed desktop entry when
    // there is one, and Exec= the program's absolute path (by default this running program, so a copy run
    // from anywhere starts itself). None for an empty path: Qt gives the path of a program whose path is
    // not UTF-8 as empty, and an entry without a program would look enabled but start nothing.
    static std::optional<QByteArray>
    entryContents(const QString& program = QCoreApplication::applicationFilePath());

    // What isEnabled(), enable() and disable() use: the autostart entry unless a test installed another.
    class Service {
    public:
        virtual ~Service() = default;
        virtual bool isEnabled() = 0;
        virtual std::optional<QString> enable() = 0;
        virtual std::optional<QString> disable() = 0;
    };
    static Service& shared();
    // Replaces what shared() returns; the caller keeps ownership. nullptr restores the autostart entry.
    static void setShared(Service* service);
};
