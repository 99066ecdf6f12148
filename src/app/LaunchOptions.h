#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. Only whole arguments count; anything else is left alone (Qt reads
// its own options).
struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool verbose = false;
    // An argument equal to "-ForceOnboarding" or "--show-onboarding".
    bool forceOnboarding = false;

    static LaunchOptions parse(const QStringList& arguments);
    static QString helpText();
    static QString versionText();
};
