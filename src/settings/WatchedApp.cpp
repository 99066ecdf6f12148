#include "settings/WatchedApp.h"

#include "platform/InstalledApplications.h"
#include "settings/Decoding.h"

void WatchedApp::loadIcon() {
    if (QIcon found = InstalledApplications::shared().iconNamed(displayName); !found.isNull())
        icon = std::move(found);
}

PlistValue WatchedApp::encode() const {
    PlistDict dict;
    dict.insert("bundleID", bundleID);
    dict.insert("displayName", displayName);
    return dict;
}

WatchedApp WatchedApp::decode(const PlistValue& value) {
    const KeyedReader reader(value);
    WatchedApp app;
    app.bundleID = reader.required("bundleID", readString);
    app.displayName = reader.required("displayName", readString);
    return app;
}
