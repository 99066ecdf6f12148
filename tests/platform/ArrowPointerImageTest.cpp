/*
 * Checks the size and picture chosen for the arrow pointer by writing cursor themes with
 * libXcursor and steering the choice through environment variables or the X resource database. The
 * fixture clears DISPLAY and both cursor variables before each test and keeps the display's name,
 * so that the one test that needs a server can bring it back. Where no theme image is found, the
 * expected result is a square of the pointer size.
 */
#include "platform/x11/ArrowPointerImage.h"

#include "common/TempEnv.h"

#include <QColor>
#include <QDir>
#include <QList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

// Xlib defines macros such as None and Bool that gtest uses as names, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>

namespace {

// libXcursor reads XCURSOR_PATH once per process, so every test shares one icon folder set up
// before the first lookup; each test writes its own theme there.
class ArrowPointer : public ::testing::Test {
protected:
    // The static locals are initialised once per process, at the first test, so the folder
    // outlives the single tests and the variable is in place before libXcursor is asked for its
    // path below.
    void SetUp() override {
        static QTemporaryDir root;
        static const bool pathSet = [] {
            qputenv("XCURSOR_PATH", QDir(root.path()).filePath("icons").toUtf8());
            return true;
        }();
        Q_UNUSED(pathSet);
        icons = QDir(root.path()).filePath("icons");
        // This returns the path libXcursor holds on to. If it differs, the themes written here
        // would not be found and the expectations would mean nothing, so the test is skipped.
        if (QByteArray(XcursorLibraryPath()) != icons.toUtf8())
            GTEST_SKIP() << "libXcursor read XCURSOR_PATH earlier in this process";
        display = qgetenv("DISPLAY");
        // The resource database on a display could name a theme or size; most tests want neither.
        env.unset("DISPLAY");
        env.unset("XCURSOR_SIZE");
        env.unset("XCURSOR_THEME");
    }

    // Writes a left_ptr with one image per size, opaque red, pointing with hot; nominal size = height.
    void writeTheme(const QString& theme, const QList<QSize>& sizes, QPoint hot = {0, 0}) {
        const QString folder = QDir(icons).filePath(theme + "/cursors");
        ASSERT_TRUE(QDir().mkpath(folder));
        XcursorImages* images = XcursorImagesCreate(int(sizes.size()));
        for (const QSize& size : sizes) {
            XcursorImage* image = XcursorImageCreate(size.width(), size.height());
            // XcursorImageCreate leaves the hot spot and pixels unset, and saving checks the hot spot.
            image->size = XcursorDim(size.height());
            image->xhot = XcursorDim(hot.x());
            image->yhot = XcursorDim(hot.y());
            std::fill_n(image->pixels, size.width() * size.height(), XcursorPixel(0xffff0000));
            // A new image set has room for the requested number but starts with nimage at 0, so
            // the count grows with each image stored. The set owns its images, and destroying it
            // frees them too.
            images->images[images->nimage++] = image;
        }
        const QByteArray file = QDir(folder).filePath("left_ptr").toUtf8();
        // The result is kept until the images are freed, because a failing assertion returns at
        // once.
        const bool saved = XcursorFilenameSaveImages(file.constData(), images);
        XcursorImagesDestroy(images);
        ASSERT_TRUE(saved);
    }

    TempEnv env;
    QString icons;
    QByteArray display;
};

TEST_F(ArrowPointer, WithoutAThemeImageIsASquareOfThePointerSize) {
    // This theme really exists, so following the climbing name in the last case would give 7 x 9
    // instead of the square.
    writeTheme("elsewhere", {{7, 9}});
    const struct {
        const char* theme;
        const char* size;
        // A missing or unreadable size gives 24 and an excessive one is cut to 512; a theme that
        // is not found leaves the requested size as it is.
        QSize expected;
    } cases[] = {
        {nullptr, nullptr, {24, 24}},
        {nullptr, "48", {48, 48}},
        {"missing", "32", {32, 32}},
        {"missing", "junk", {24, 24}},
        {nullptr, "100000", {512, 512}},
        // A theme name that climbs out of the icon folders is not followed.
        {"../icons/elsewhere", "24", {24, 24}},
    };
    for (const auto& c : cases) {
        if (c.theme) env.set("XCURSOR_THEME", c.theme);
        if (c.size) env.set("XCURSOR_SIZE", c.size);
        EXPECT_EQ(ArrowPointerImage::size(), c.expected)
            << (c.theme ? c.theme : "-") << " " << (c.size ? c.size : "-");
        env.unset("XCURSOR_THEME");
        env.unset("XCURSOR_SIZE");
    }
}

TEST_F(ArrowPointer, ThemeImageClosestToThePointerSizeGivesTheSize) {
    writeTheme("fixture", {{15, 20}, {30, 40}});
    env.set("XCURSOR_THEME", "fixture");
    const struct {
        const char* size;
        QSize expected;
    } cases[] = {{"20", {15, 20}}, {"40", {30, 40}}, {"24", {15, 20}}, {"36", {30, 40}}, {"96", {30, 40}}};
    // The nominal sizes are 20 and 40. A request for 24 is 4 away from the first and 16 from the
    // second, so it takes 15 x 20; 36 is nearer to 40; 96 takes the larger image unscaled.
    for (const auto& c : cases) {
        env.set("XCURSOR_SIZE", c.size);
        EXPECT_EQ(ArrowPointerImage::size(), c.expected) << c.size;
    }
}

TEST_F(ArrowPointer, ThePictureIsTheThemesImageWithItsHotSpotOrADrawnArrow) {
    writeTheme("pictured", {{15, 20}}, {3, 4});
    env.set("XCURSOR_THEME", "pictured");
    env.set("XCURSOR_SIZE", "20");
    const ArrowPointerImage::Picture themed = ArrowPointerImage::picture();
    EXPECT_EQ(themed.image.size(), QSize(15, 20));
    EXPECT_EQ(themed.hotSpot, QPoint(3, 4));
    // The last pixel of the 15 x 20 image, so a picture filled only in part would show here.
    EXPECT_EQ(themed.image.pixelColor(14, 19), QColor(255, 0, 0));

    env.set("XCURSOR_THEME", "missing");
    env.set("XCURSOR_SIZE", "48");
    const ArrowPointerImage::Picture drawn = ArrowPointerImage::picture();
    EXPECT_EQ(drawn.image.size(), QSize(48, 48));
    EXPECT_EQ(drawn.hotSpot, QPoint(2, 2)) << "its tip";
    EXPECT_LT(qGray(drawn.image.pixel(6, 16)), 60) << "inside the arrow";
    EXPECT_EQ(drawn.image.pixelColor(40, 4).alpha(), 0) << "beside it";
}

// Desktops set the theme and size with xrdb; the environment still wins over both.
TEST_F(ArrowPointer, ThemeAndSizeComeFromTheResourceDatabase) {
    if (display.isEmpty()) GTEST_SKIP() << "needs an X display";
    env.set("DISPLAY", display);
    Display* x = XOpenDisplay(nullptr);
    if (!x) GTEST_SKIP() << "X display not reachable";
    writeTheme("fromresource", {{15, 20}, {30, 40}});
    const Window root = DefaultRootWindow(x);
    const auto setResources = [&](const QByteArray& text) {
        XChangeProperty(x, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()));
        // Waits until the server has handled the change, so a lookup over another connection sees
        // it.
        XSync(x, False);
    };
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* saved = nullptr;
    // The session's own resources are kept for restoring. The length is counted in 32-bit units,
    // so 1 << 20 allows 4 MiB.
    XGetWindowProperty(x, root, XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING, &type, &format, &count,
                       &remaining, &saved);
    const struct {
        QByteArray resources;
        const char* themeVariable;
        // In the third case the variable overrides the theme but the size of 40 still comes from
        // the resources, which gives the 40 x 40 square instead of the theme's 30 x 40.
        QSize expected;
    } cases[] = {
        {"Xft.dpi:\t96\nXcursor.theme:\tfromresource\nXcursor.size:\t40\n", nullptr, {30, 40}},
        {"*theme:\tfromresource\nXcursor.size:\t20\n", nullptr, {15, 20}},
        {"Xcursor.theme:\tfromresource\nXcursor.size:\t40\n", "missing", {40, 40}},
        {"Xcursor.theme:\t../icons/fromresource\nXcursor.size:\t40\n", nullptr, {40, 40}},
    };
    for (const auto& c : cases) {
        setResources(c.resources);
        if (c.themeVariable) env.set("XCURSOR_THEME", c.themeVariable);
        EXPECT_EQ(ArrowPointerImage::size(), c.expected) << c.resources.toStdString();
        env.unset("XCURSOR_THEME");
    }
    // No saved data means the property did not exist, so it is deleted rather than left empty.
    if (saved)
        setResources(QByteArray(reinterpret_cast<const char*>(saved), qsizetype(count)));
    else
        XDeleteProperty(x, root, XA_RESOURCE_MANAGER);
    XSync(x, False);
    if (saved) XFree(saved);
    XCloseDisplay(x);
}

} // namespace
