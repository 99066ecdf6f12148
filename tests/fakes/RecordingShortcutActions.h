#pragma once

#include "shortcuts/ShortcutActions.h"

#include <QString>
#include <QStringList>

// The application's commands as the shortcuts see them: each call is recorded, with "(shortcut)" when
// the command was marked as started by a shortcut. The commands that report the mark clear it, as the
// application's do.
class RecordingShortcutActions : public ShortcutActions {
public:
    void setAnalyticsActionIsShortcut(bool value) override { flag = value; }
    void toggleAppActivityIcons() override { record(QStringLiteral("toggleAppActivityIcons"), true); }
    void clearActiveAppIcons() override { record(QStringLiteral("clearActiveAppIcons"), true); }
    void centerCursorAction() override { record(QStringLiteral("centerCursorAction"), true); }
    void toggleTimerInput() override { record(QStringLiteral("toggleTimerInput"), false); }
    void clearCompletedTimers() override { record(QStringLiteral("clearCompletedTimers"), false); }

    QStringList calls;
    bool flag = false;

private:
    void record(const QString& name, bool reportsFlag) {
        calls << (flag ? name + QStringLiteral("(shortcut)") : name);
        if (reportsFlag) flag = false;
    }
};
