#pragma once

#include "common/TempEnv.h"
#include "e2e/AccessibleNode.h"
#include "e2e/QuillmereProcess.h"
#include "e2e/StoredSettings.h"
#include "e2e/TrayHost.h"
#include "e2e/X11Probe.h"

#include <QRect>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

// The window that holds the items beside the pointer.
inline const QString overlayTitle = QStringLiteral("Quillmere pointer items");

// The real program on the test's X display, with a fresh home and settings file of its own; it is stopped
// after each test and must exit cleanly.
class E2eFixture : public ::testing::Test {
protected:
    enum class Needs { display, accessibility };
    explicit E2eFixture(Needs needs = Needs::display)
        : needs(needs) {}

    // Skips without a display, or without the accessibility bus when the test reads windows through it.
    void SetUp() override;
    void TearDown() override;
    // Starts a tray and the program, and waits until the program's icon sits in the tray.
    void startWithTrayIcon();
    // The element of that role (empty for any) and name in the running program, as a screen reader finds it.
    static std::optional<AccessibleNode> programNode(const QString& role, const QString& name);

    TempEnv env;
    StoredSettings stored{env.configHome()};
    X11Probe probe;
    QuillmereProcess quillmere;
    TrayHost trayHost;
    // Set by startWithTrayIcon().
    std::optional<QRect> icon;

private:
    Needs needs;
};
