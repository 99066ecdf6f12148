#pragma once

#include <QString>
#include <QVariantMap>

// The analytics wrapper every part of the program records events through. Without an analytics
// service configured it is inert: events go nowhere and remote feature flags are off, unless a local
// override (user defaults key "analytics/flagOverrides/<flag>") says otherwise.
class QMAnalytics {
public:
    static QMAnalytics& shared();

    bool isRemoteFlagOn(const QString& flag) const;
    void capture(const QString& event, const QVariantMap& properties = {});
    void trackAction(const QString& event, bool isShortcut, bool isDismissal, bool dismissedByDistance,
                     bool dismissedByClick);
    void trackAppLaunch(bool runAtStartup, bool accessibility, bool inputMonitoring, bool screenRecording);
};
