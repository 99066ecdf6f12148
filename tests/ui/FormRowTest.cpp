#include "ui/FormRow.h"

#include "common/EventLoopWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

// A click on a check box's row label works the box, as a click on the box's own text would; other
// controls' labels stay plain text.
TEST(FormRow, ClickingTheLabelOfACheckBoxTogglesIt) {
    QWidget window;
    auto* box = new QCheckBox(&window);
    auto* boxRow = new FormRow(QStringLiteral("Enable Clock"), box, Qt::AlignVCenter, 0, &window);
    auto* menu = new QComboBox(&window);
    menu->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    auto* menuRow = new FormRow(QStringLiteral("Format"), menu, Qt::AlignVCenter, 0, &window);
    boxRow->setGeometry(0, 0, 300, 30);
    menuRow->setGeometry(0, 40, 300, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, stretchedDeadline(5000)));
    const auto labelOf = [](FormRow* row) { return row->findChild<QLabel*>(); };

    int clicks = 0;
    QObject::connect(box, &QCheckBox::clicked, [&] { ++clicks; });
    QTest::mouseClick(labelOf(boxRow), Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(labelOf(boxRow), Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(clicks, 2) << "as the user's own clicks, which the panes store";

    boxRow->setDisabledRow(true);
    QTest::mouseClick(labelOf(boxRow), Qt::LeftButton);
    EXPECT_FALSE(box->isChecked()) << "a dimmed row does nothing";

    // The press stays with the label: a window that moves by its background never sees it.
    boxRow->setDisabledRow(false);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), labelOf(boxRow)->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.ignore();
    QApplication::sendEvent(labelOf(boxRow), &press);
    EXPECT_TRUE(press.isAccepted());

    QTest::mouseClick(labelOf(menuRow), Qt::LeftButton);
    EXPECT_EQ(menu->currentIndex(), 0);
}
