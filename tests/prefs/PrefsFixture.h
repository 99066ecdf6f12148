#pragma once

#include "common/TempEnv.h"
#include "fakes/FakeAnalyticsBackend.h"
#include "fakes/FakeHotKeyServer.h"
#include "fakes/RecordingShortcutActions.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "shortcuts/ShortcutApplier.h"
#include "ui/TimeScale.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

// A fresh settings folder, an in-memory window server and the real shortcut applier, as the program
// wires them. Animations end as they start, so a test sees where they end at once.
class PrefsFixture : public ::testing::Test {
protected:
    PrefsFixture() {
        TimeScale::setFactor(0);
        replacedAnalytics =
            QMAnalytics::shared().replaceBackend(std::make_unique<FakeAnalyticsBackend>(analytics));
        AppConfig::shared().setShortcutApplier(
            [this](const Settings& settings) { shortcuts.apply(settings); });
        AppConfig::shared().loadSettings();
    }
    ~PrefsFixture() override {
        AppConfig::shared().settings = Settings();
        AppConfig::shared().applySettings();
        AppConfig::shared().setShortcutApplier({});
        QMAnalytics::shared().replaceBackend(std::move(replacedAnalytics));
        TimeScale::setFactor(1);
    }
    void setTimerFeature(bool on) {
        if (on)
            analytics->flagsOn.insert(QStringLiteral("timer-feature"));
        else
            analytics->flagsOn.remove(QStringLiteral("timer-feature"));
    }
    // The events recorded so far, with the value of one property each.
    QStringList events(const QString& property = {}) const {
        QStringList list;
        for (const auto& record : analytics->records)
            if (record.kind == FakeAnalyticsBackend::Record::Kind::event)
                list << (property.isEmpty()
                             ? record.name
                             : record.name + "=" +
                                   record.properties.value_or(QVariantMap()).value(property).toString());
        return list;
    }
    // A key press as the X server reports it: evdev keycode and modifiers.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
        QApplication::sendEvent(target, &event);
    }
    static Settings stored() { return AppConfig::shared().loadSettings(); }

    std::shared_ptr<FakeAnalyticsBackend::Log> analytics = std::make_shared<FakeAnalyticsBackend::Log>();
    std::unique_ptr<AnalyticsBackend> replacedAnalytics;
    TempEnv env;
    FakeHotKeyServer server;
    RecordingShortcutActions actions;
    ShortcutApplier shortcuts{actions};
};
