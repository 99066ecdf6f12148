#include "ui/SegmentedControl.h"

#include "common/EventLoopWait.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Every way a person chooses a segment: a click, Space, the arrow keys, a screen reader's toggle; and
// none of them can leave no segment chosen.
TEST(SegmentedControl, ChoosingByMouseKeyboardAndScreenReader) {
    SegmentedControl control(
        {QStringLiteral("Oldest First"), QStringLiteral("Newest First"), QStringLiteral("Third")});
    control.resize(300, 30);
    control.show();
    QSignalSpy chosen(&control, &SegmentedControl::activated);

    control.segment(1)->click();
    control.segment(1)->click();
    EXPECT_EQ(control.currentIndex(), 1);
    EXPECT_TRUE(control.segment(1)->isChecked()) << "clicking the chosen segment keeps it chosen";

    control.segment(1)->setFocus();
    for (int i = 0; i < control.count(); ++i)
        EXPECT_TRUE(control.segment(i)->focusPolicy() & Qt::TabFocus) << "Tab reaches every segment";
    QTest::keyClick(control.segment(1), Qt::Key_Right);
    QTest::keyClick(control.segment(2), Qt::Key_Right);
    EXPECT_EQ(control.currentIndex(), 2) << "the last segment stays chosen at the end";
    QTest::keyClick(control.segment(2), Qt::Key_Left);
    EXPECT_EQ(control.focusWidget(), control.segment(1)) << "the focus goes along";
    control.segment(0)->setFocus();
    QTest::keyClick(control.segment(0), Qt::Key_Space);
    EXPECT_EQ(control.currentIndex(), 0);

    // Announced as one of a set, with the chosen one said to be chosen.
    for (int i = 0; i < control.count(); ++i) {
        QAccessibleInterface* segment = QAccessible::queryAccessibleInterface(control.segment(i));
        ASSERT_TRUE(segment);
        EXPECT_EQ(segment->role(), QAccessible::RadioButton) << i;
        EXPECT_EQ(bool(segment->state().checked), i == 0) << i;
    }
    QAccessibleInterface* third = QAccessible::queryAccessibleInterface(control.segment(2));
    ASSERT_TRUE(third && third->actionInterface());
    EXPECT_EQ(third->text(QAccessible::Name), "Third");
    third->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(control.currentIndex(), 2);
    third->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(control.segment(2)->isChecked());

    QList<int> indices;
    for (const QList<QVariant>& signal : chosen)
        indices << signal[0].toInt();
    EXPECT_EQ(indices, QList<int>({1, 2, 1, 0, 2})) << "each change once; a choice of the chosen one is none";

    control.setCurrentIndex(1);
    EXPECT_EQ(chosen.count(), 5) << "setting it from the program is not a choice";
}

// At its size hint every title keeps clear of the edges of its segment's chosen fill.
TEST(SegmentedControl, TitlesKeepClearOfTheirSegmentEdges) {
    for (const QStringList& titles :
         {QStringList{"Horizontally", "Vertically"}, QStringList{"Oldest First", "Newest First"}}) {
        SegmentedControl control(titles);
        control.resize(control.sizeHint());
        control.show();
        for (int i = 0; i < control.count(); ++i) {
            const QAbstractButton* segment = control.segment(i);
            const int room = segment->width() - segment->fontMetrics().horizontalAdvance(titles[i]);
            // 2 pixels of inset on either side, then at least 8 of clear room.
            EXPECT_GE(room, 2 * (2 + 8)) << titles[i].toStdString();
        }
    }
}

// The focus on the chosen segment shows as an accent ring around its fill, not only a thin ring inside it.
TEST(SegmentedControl, TheFocusShowsOnTheChosenSegment) {
    SegmentedControl control({QStringLiteral("Horizontally"), QStringLiteral("Vertically")});
    control.resize(control.sizeHint());
    control.show();
    control.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&control, stretchedDeadline(5000)));
    QAbstractButton* chosen = control.segment(0);
    const auto edge = [chosen] {
        const QImage image = chosen->grab().toImage();
        return image.pixelColor(int(image.devicePixelRatio()) / 2, image.height() / 2);
    };
    control.segment(1)->setFocus();
    EXPECT_NE(edge(), chosen->palette().color(QPalette::Highlight));
    chosen->setFocus();
    ASSERT_TRUE(chosen->hasFocus());
    EXPECT_EQ(edge(), chosen->palette().color(QPalette::Highlight));
}
