#pragma once

#include "common/TempEnv.h"
#include "platform/UserDefaults.h"
#include "settings/AppConfig.h"
#include "shortcuts/FakeHotKeyServer.h"
#include "shortcuts/ShortcutApplier.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

// A fresh settings folder, an in-memory window server and the real shortcut applier, as the program
// wires them.
class PrefsFixture : public ::testing::Test {
protected:
    PrefsFixture() {
        AppConfig::shared().setShortcutApplier(
            [](const Settings& settings) { ShortcutApplier::shared().apply(settings); });
        AppConfig::shared().loadSettings();
    }
    ~PrefsFixture() override {
        UserDefaults::remove(QStringLiteral("analytics/flagOverrides/timer-feature"));
        AppConfig::shared().settings = Settings();
        AppConfig::shared().applySettings();
        AppConfig::shared().setShortcutApplier({});
    }
    static void setTimerFeature(bool on) {
        UserDefaults::setValue(QStringLiteral("analytics/flagOverrides/timer-feature"), on);
    }
    // A key press as the X server reports it: evdev keycode and modifiers.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0);
        QApplication::sendEvent(target, &event);
    }
    static Settings stored() { return AppConfig::shared().loadSettings(); }

    TempEnv env;
    FakeHotKeyServer server;
};
