#include "ui/ClockFormatMenu.h"

#include "common/NowText.h"
#include "settings/ClockFormatting.h"

#include <gtest/gtest.h>
#include <vector>

TEST(ClockFormatMenu, NineFormatsInThreeGroupsLabelledWithTheCurrentMoment) {
    const ClockFormat expected[] = {
        ClockFormat::timeShort,   ClockFormat::timeMedium,    ClockFormat::timeLong,
        ClockFormat::dateShort,   ClockFormat::dateMedium,    ClockFormat::dateLong,
        ClockFormat::weekdayTime, ClockFormat::timeDateShort, ClockFormat::timeDateMedium};
    std::vector<NowText> now;
    for (ClockFormat format : expected)
        now.emplace_back(format);
    ClockFormatMenu menu;
    ASSERT_EQ(menu.count(), 11);
    int next = 0;
    for (int i = 0; i < menu.count(); ++i) {
        const bool separator = menu.itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator";
        EXPECT_EQ(separator, i == 3 || i == 7) << i;
        if (separator) continue;
        const ClockFormat format = ClockFormat(menu.itemData(i).toInt());
        EXPECT_EQ(format, expected[next]) << i;
        EXPECT_TRUE(now[next++].shownIn(menu.itemText(i))) << i;
        EXPECT_FALSE(menu.itemText(i).isEmpty()) << i;
    }
}

TEST(ClockFormatMenu, ChoosingAnItemTellsItsFormatAndSettingOneSaysNothing) {
    ClockFormatMenu menu;
    QList<ClockFormat> told;
    QObject::connect(&menu, &ClockFormatMenu::formatChosen, [&told](ClockFormat f) { told << f; });
    menu.setFormat(ClockFormat::dateLong);
    EXPECT_EQ(menu.currentIndex(), 6);
    EXPECT_TRUE(told.isEmpty());
    emit menu.activated(8);
    EXPECT_EQ(told, QList<ClockFormat>{ClockFormat::weekdayTime});
    menu.setFormat(ClockFormat::off);
    EXPECT_EQ(menu.currentIndex(), -1) << "off has no item";
}
