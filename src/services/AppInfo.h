#pragma once

#include <QString>
#include <optional>

// Version information of this build, fixed when it was built; nothing is looked up at run time.
class AppInfo {
public:
    // The release, e.g. "0.1.0".
    static QString version();
    // "<number of commits>.<short commit id>", or "0" when the build had no version control at hand.
    static QString bundleVersion();
    // "Build 42 (a1b2c3d)" from "42.a1b2c3d"; "Build 42" from "42-beta" or "42".
    static QString buildString(const QString& bundleVersion = AppInfo::bundleVersion());
    // The part after the first "." of the bundle version; none without one.
    static std::optional<QString> commitID(const QString& bundleVersion = AppInfo::bundleVersion());
};
