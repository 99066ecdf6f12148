/*
 * Checks which event dispatcher the application got, and that QT_NO_GLIB is changed only between
 * QtEventLoop::choose() and QtEventLoop::chosen(). The first test looks at the application already
 * running in this process. The second calls the pair by itself, in that order, under a temporary
 * environment.
 */
#include "platform/common/QtEventLoop.h"

#include "common/TempEnv.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace {
// The variable as the process was started with it.
std::optional<QByteArray> atStart(const QByteArray& name) {
    // This holds the environment from process start, NUL between entries, and does not follow
    // later changes through setenv, unlike qgetenv.
    QFile environ("/proc/self/environ");
    if (!environ.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& entry : environ.readAll().split('\0'))
        if (entry.startsWith(name + '=')) return entry.mid(name.size() + 1);
    return std::nullopt;
}
} // namespace

// The test programs make their application as the program does.
TEST(QtEventLoop, TheApplicationRunsOnQtsOwnDispatcherAndHandsTheEnvironmentOnAsItWas) {
    const QByteArray dispatcher = QCoreApplication::eventDispatcher()->metaObject()->className();
    if (atStart("QT_NO_GLIB")) GTEST_SKIP() << "started with QT_NO_GLIB set";
    EXPECT_FALSE(dispatcher.contains("Glib")) << dispatcher.constData();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_NO_GLIB"));
}

TEST(QtEventLoop, AChoiceTheUserMadeIsLeftAlone) {
    const struct {
        std::optional<QByteArray> before;
        QByteArray whileMade;
    } cases[] = {{std::nullopt, "1"}, {QByteArray("0"), "0"}, {QByteArray(""), ""}, {QByteArray("1"), "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.value_or("(unset)").constData());
        TempEnv env;
        if (c.before)
            env.set("QT_NO_GLIB", *c.before);
        else
            env.unset("QT_NO_GLIB");
        QtEventLoop::choose();
        EXPECT_EQ(qgetenv("QT_NO_GLIB"), c.whileMade);
        QtEventLoop::chosen();
        // qgetenv returns an empty value for an unset variable too, so whether it is set needs its
        // own check.
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_NO_GLIB"), c.before.has_value());
        EXPECT_EQ(qgetenv("QT_NO_GLIB"), c.before.value_or(""));
    }
}
