/*
 * Clicks a colour well and compares the colour its dialog opens on, alpha included, with the
 * colour the well shows. One set of colours is checked twice: in this process, and under the GTK
 * platform theme in a child process running this same executable. The environment variable naming
 * the theme tells the two apart, so the parent's test and the child's test skip themselves in the
 * wrong process. Another test follows the well while its dialog is open and after it is cancelled.
 */
#include "ui/ColorWell.h"

#include "common/EventLoopWait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr const char* gtkTheme = "gtk3";

bool underGtkTheme() {
    return qgetenv("QT_QPA_PLATFORMTHEME") == gtkTheme;
}

// The dialog a click on the well opens, on a well showing the given colour.
QColor openedOn(const QColor& shown) {
    ColorWell well;
    well.setColor(shown);
    QTest::mouseClick(&well, Qt::LeftButton);
    QColorDialog* dialog = well.dialog();
    // An invalid QColor reads as opaque black through rgba(), which matches none of the colours
    // tried, so a missing dialog fails the comparison.
    if (!dialog) return {};
    const QColor current = dialog->currentColor();
    dialog->reject();
    return current;
}

void expectOpensOnShownColours() {
    // Half transparent, fully transparent and opaque, so that a lost or forced alpha shows up.
    for (const QColor& shown : {QColor(255, 0, 0, 128), QColor(0, 0, 0, 0), QColor(12, 200, 90)}) {
        const QColor current = openedOn(shown);
        EXPECT_EQ(current.rgba(), shown.rgba()) << shown.name(QColor::HexArgb).toStdString() << " opened on "
                                                << current.name(QColor::HexArgb).toStdString();
    }
}

TEST(ColorWell, DialogOpensOnTheShownColourWithItsAlpha) {
    expectOpensOnShownColours();
}

TEST(ColorWell, CancelGivesBackTheShownColourAfterPointingAtOthers) {
    ColorWell well;
    well.setColor(QColor(10, 20, 30, 40));
    QList<QColor> picked;
    QObject::connect(&well, &ColorWell::colorPicked, [&picked](const QColor& c) { picked << c; });
    QTest::mouseClick(&well, Qt::LeftButton);
    ASSERT_TRUE(well.dialog());
    well.dialog()->setCurrentColor(QColor(255, 0, 0, 200));
    EXPECT_EQ(well.color(), QColor(255, 0, 0, 200)) << "the well follows the dialog while it is open";
    well.dialog()->reject();
    // Asserted, not expected, because back() on an empty list is undefined.
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(picked.back(), QColor(10, 20, 30, 40));
    EXPECT_EQ(well.color(), QColor(10, 20, 30, 40));
}

// A platform theme is chosen when the application starts: the GTK case runs in a child process of this
// program started under that theme. It needs a display for GTK.
TEST(ColorWell, DialogOpensOnTheShownColourUnderTheGtkTheme) {
    // Keeps a program already running under the theme from starting a further child.
    if (underGtkTheme()) GTEST_SKIP() << "already the child process";
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "GTK needs an X display";
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/libqgtk3.so";
    ASSERT_TRUE(QFileInfo::exists(plugin)) << "scripts/install-deps installs qt6-gtk-platformtheme";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORMTHEME", gtkTheme);
    // Leaks of GTK's own start-up are not this program's.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    child.setProcessEnvironment(environment);
    // Merged so that the one readAll below also holds what the child wrote to its error stream.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ColorWellUnderGtkTheme.*"});
    ASSERT_TRUE(child.waitForFinished(stretchedDeadline(60000)));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough: GoogleTest also returns it when the filter matches nothing or the
    // test skips itself. Exactly one passed test and no skipped one show that the colours were
    // checked.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
}

TEST(ColorWellUnderGtkTheme, DialogOpensOnTheShownColour) {
    if (!underGtkTheme()) GTEST_SKIP() << "runs in the child of DialogOpensOnTheShownColourUnderTheGtkTheme";
    expectOpensOnShownColours();
}

} // namespace
