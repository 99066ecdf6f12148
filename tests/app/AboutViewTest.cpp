#include "app/AboutView.h"

#include <gtest/gtest.h>

namespace {
QImage rendered(AboutView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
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

    AboutView bare{QImage()};
    const QImage gradientOnly = rendered(bare);
    EXPECT_EQ(gradientOnly.pixelColor(150, 90), gradientOnly.pixelColor(2, 90))
        << "without a logo only the gradient shows";
}
