#include "ui/AppRowDelegate.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

// With or without the app symbol standing in for a missing icon, a name stands where the names of apps
// with icons stand.
TEST(AppRowDelegate, NamesOfAppsWithoutIconsLineUpWithTheOthers) {
    QPixmap clear(AppRowDelegate::iconSide, AppRowDelegate::iconSide);
    clear.fill(Qt::transparent);
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QIcon(clear), QStringLiteral("Mail")));
    model.appendRow(new QStandardItem(QStringLiteral("Mail")));
    for (const bool placeholder : {false, true}) {
        AppRowMetrics metrics;
        metrics.iconPlaceholder = placeholder;
        const AppRowDelegate delegate(metrics, false);
        const auto drawn = [&](int row) {
            QImage image(240, 30, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            delegate.paint(&painter, option, model.index(row, 0));
            painter.end();
            // Only the name: the icon's room is left out.
            return image.copy(metrics.padding.left() + AppRowDelegate::iconSide, 0, 200, 30);
        };
        EXPECT_EQ(drawn(0), drawn(1)) << (placeholder ? "with" : "without") << " the placeholder";
    }
}
