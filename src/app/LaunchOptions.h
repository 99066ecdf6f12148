#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. Qt's own options (-platform xcb, -style=fusion, …) are Qt's and pass;
// anything else that is not ours is an unknown option.
struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool verbose = false;
    // An argument equal to "-ForceOnboarding" or "--show-onboarding".
    bool forceOnboarding = false;
    // The first argument that is neither ours nor Qt's; empty when there is none.
    QString unknown;

    // The arguments as main receives them, the program's own name first.
    static LaunchOptions parse(const QStringList& arguments);
    static QString helpText();
    static QString versionText();
    // What a start with an unknown option writes to standard error before it exits with status 2.
    static QString unknownOptionText(const QString& option);
};
