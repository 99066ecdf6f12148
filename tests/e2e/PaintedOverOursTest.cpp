#include "e2e/E2eFixture.h"

#include <QStandardPaths>

namespace {

const QString aboutTitle = QStringLiteral("About Quillmere");

// The share of the picture's pixels that are black.
double blackShare(const QImage& image) {
    if (image.isNull()) return 1;
    qsizetype black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0) ++black;
    return double(black) / (qsizetype(image.width()) * image.height());
}

// About's own picture: its gradient starts blue at the top and ends white at the bottom, which neither the
// black of an unpainted window nor a window of ours below it shows.
bool showsAbout(const QImage& image) {
    if (image.isNull()) return false;
    const QColor top = image.pixelColor(4, 4);
    const QColor bottom = image.pixelColor(4, image.height() - 4);
    return top.blue() > 200 && top.red() < 60 && bottom.red() > 220 && bottom.green() > 220 &&
           bottom.blue() > 220;
}

// Under a window manager ("none" for none; "xcompmgr" for openbox with that compositing manager, through
// which an unpainted window shows the one below it), on a profile that finished setup. The tray first:
// fluxbox has a tray of its own, which takes the icons unless one is there already.
class PaintedOverOurs : public E2eFixture, public ::testing::WithParamInterface<const char*> {
protected:
    PaintedOverOurs()
        : E2eFixture(Needs::display, {"-screen", "0", "1440x900x24"}) {}
    void SetUp() override {
        E2eFixture::SetUp();
        if (IsSkipped()) return;
        const QString param = GetParam();
        const QString manager = param == "xcompmgr" ? "openbox" : param;
        for (const QString& program : {manager, param})
            if (program != "none" && QStandardPaths::findExecutable(program).isEmpty())
                GTEST_SKIP() << program.toStdString() << " is not installed (scripts/install-deps)";
        ASSERT_TRUE(trayHost.start(probe));
        if (manager != "none") {
            ASSERT_TRUE(startWindowManager(manager));
        }
        if (param == "xcompmgr") {
            compositor.start("xcompmgr", {});
            ASSERT_TRUE(compositor.waitForStarted());
        }
        ASSERT_TRUE(stored.write(StoredSettings::itemsWithClock()));
    }
    void TearDown() override {
        E2eFixture::TearDown();
        compositor.terminate();
        compositor.waitForFinished();
    }
    // About opened from the tray shows its own picture, waited for; a failure says what the screen shows
    // in its place.
    ::testing::AssertionResult aboutPainted() const {
        if (!chooseFromTrayMenu(2, aboutTitle)) return ::testing::AssertionFailure() << "About did not open";
        QImage shot;
        const bool painted = X11Probe::waitFor(
            [&] {
                const auto shown = probe.shownWindow(aboutTitle);
                return shown && showsAbout(shot = probe.grab(*shown));
            },
            10000);
        if (painted) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "About shows " << int(blackShare(shot) * 100) << " % black, top left "
               << shot.pixelColor(4, 4).name().toStdString() << ", bottom left "
               << shot.pixelColor(4, shot.height() - 4).name().toStdString();
    }
    void close(const QString& title) const {
        ASSERT_TRUE(probe.closeWindow(title)) << title.toStdString();
        ASSERT_TRUE(X11Probe::waitFor([&] { return !probe.shownWindow(title); }, 5000))
            << title.toStdString();
    }

    QProcess compositor;
};

} // namespace

// About shows its own picture over Settings, and again when opened a second time: it was seen black, or with
// the window below showing through it, until it was moved.
TEST_P(PaintedOverOurs, AboutIsPaintedOverSettings) {
    ASSERT_NO_FATAL_FAILURE(startWithTrayIcon());
    ASSERT_TRUE(chooseFromTrayMenu(5, settingsTitle));
    EXPECT_TRUE(aboutPainted());
    ASSERT_NO_FATAL_FAILURE(close(aboutTitle));
    EXPECT_TRUE(aboutPainted()) << "opened again";
}

// The same over setup opened again over a finished one, so that the tray menu offers About.
TEST_P(PaintedOverOurs, AboutIsPaintedOverSetup) {
    ASSERT_TRUE(quillmere.start({"--show-onboarding"}));
    ASSERT_TRUE(X11Probe::waitFor([&] { return (icon = TrayHost::quillmereIcon(probe)).has_value(); }, 5000))
        << quillmere.output().toStdString();
    ASSERT_TRUE(X11Probe::waitFor([&] { return probe.shownWindow(setupTitle).has_value(); }, 10000))
        << quillmere.output().toStdString();
    EXPECT_TRUE(aboutPainted());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, PaintedOverOurs,
                         ::testing::Values("openbox", "xcompmgr", "fluxbox", "icewm", "xfwm4", "i3", "none"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
