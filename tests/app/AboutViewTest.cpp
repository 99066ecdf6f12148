#include "app/AboutView.h"

#include "services/AppInfo.h"

#include <gtest/gtest.h>

namespace {
QImage rendered(AboutView& view, qreal ratio = 1) {
    QImage image(view.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    view.render(&image);
    return image;
}
} // namespace

TEST(AboutView, TheLogoSitsCentredOnABlueToWhiteGradient) {
    std::unique_ptr<AboutView> view(AboutView::create());
    EXPECT_EQ(view->size(), QSize(300, 400));
    const QImage image = rendered(*view);
    const QColor top = image.pixelColor(2, 2);
    const QColor bottom = image.pixelColor(2, 397);
    EXPECT_GT(top.blue(), top.red() + 100) << "blue at the top";
    EXPECT_GT(bottom.red(), 240) << "white at the bottom";
    EXPECT_NE(image.pixelColor(150, 90), image.pixelColor(2, 90)) << "the logo covers the middle";
}

// At 200 % the logo is drawn at the screen's pixels, not stretched from a smaller picture: across the
// arrow's left edge (its dark outline, then its white fill) the colour changes within one device pixel.
TEST(AboutView, TheLogoStaysSharpAtTwiceTheScale) {
    std::unique_ptr<AboutView> view(AboutView::create());
    const QImage image = rendered(*view, 2);
    for (int y = 360; y < 420; y += 6) {
        int between = 0;
        for (int x = 250; x < 290; ++x) {
            const int red = qRed(image.pixel(x, y));
            between += red > 40 && red < 230;
        }
        EXPECT_LE(between, 1) << "row " << y;
    }
}

TEST(AboutView, AScreenReaderHearsTheNameAndVersion) {
    std::unique_ptr<AboutView> view(AboutView::create());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("About Quillmere"));
    EXPECT_TRUE(view->accessibleDescription().startsWith(QStringLiteral("Quillmere, version ")));
    EXPECT_TRUE(view->accessibleDescription().contains(AppInfo::version()));
}
