/*
 * Checks the clock format menu against formats listed here and against a wall clock the test moves
 * by hand. The first two tests use the menu's default clock: one walks the rows and their labels,
 * the other separates a choice made in the menu, which is announced, from a format set by code,
 * which is not. The last hands the menu a fake clock and compares two labels with freshly
 * formatted text while the menu is shown, hidden and shown again.
 */
#include "ui/ClockFormatMenu.h"

#include "common/NowText.h"
#include "fakes/FakeWallClock.h"
#include "settings/ClockFormatting.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <vector>

TEST(ClockFormatMenu, NineFormatsInThreeGroupsLabelledWithTheCurrentMoment) {
    const ClockFormat expected[] = {
        ClockFormat::timeShort,   ClockFormat::timeMedium,    ClockFormat::timeLong,
        ClockFormat::dateShort,   ClockFormat::dateMedium,    ClockFormat::dateLong,
        ClockFormat::weekdayTime, ClockFormat::timeDateShort, ClockFormat::timeDateMedium};
    // Built before the menu, so these moments are no later than the ones in its labels.
    std::vector<NowText> now;
    for (ClockFormat format : expected)
        now.emplace_back(format);
    ClockFormatMenu menu;
    ASSERT_EQ(menu.count(), 11);
    int next = 0;
    for (int i = 0; i < menu.count(); ++i) {
        const bool separator = menu.itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator";
        // Nine formats and two separators make 11 rows: formats at 0 to 2, 4 to 6 and 8 to 10.
        EXPECT_EQ(separator, i == 3 || i == 7) << i;
        if (separator) continue;
        const ClockFormat format = ClockFormat(menu.itemData(i).toInt());
        EXPECT_EQ(format, expected[next]) << i;
        // The index moves on here, past the separators' continue, so it counts formats and not
        // rows. The check above must read expected[next] first.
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
    // Row 8 is the seventh format, weekdayTime, after two separators.
    emit menu.activated(8);
    EXPECT_EQ(told, QList<ClockFormat>{ClockFormat::weekdayTime});
    menu.setFormat(ClockFormat::off);
    EXPECT_EQ(menu.currentIndex(), -1) << "off has no item";
}

// The closed menu keeps pace with the clock beside it while it is on screen, and a menu shown again
// shows the moment it comes back at.
TEST(ClockFormatMenu, TheLabelsFollowTheClockWhileShownAndAgainWhenShown) {
    const qint64 start = QDateTime(QDate(2026, 12, 14), QTime(14, 51, 30)).toMSecsSinceEpoch();
    auto owned = std::make_unique<FakeWallClock>(start);
    // Taken before the move below, after which owned no longer leads to the clock.
    FakeWallClock& clock = *owned;
    ClockFormatMenu menu(nullptr, std::move(owned));
    menu.setFormat(ClockFormat::timeShort);
    menu.show();
    const auto labelled = [&](qint64 at) {
        return menu.currentText() == formattedLocal(ClockFormat::timeShort, at) &&
               menu.itemText(1) == formattedLocal(ClockFormat::timeMedium, at);
    };
    EXPECT_TRUE(labelled(start));
    clock.advanceTo(start + 31'000);
    EXPECT_TRUE(labelled(start + 31'000)) << menu.currentText().toStdString() << " at 14:52:01";
    // Guards the check above: were both texts equal, a short label that never changed would pass.
    EXPECT_NE(formattedLocal(ClockFormat::timeShort, start),
              formattedLocal(ClockFormat::timeShort, start + 31'000));

    menu.hide();
    EXPECT_FALSE(clock.armed()) << "no tick while hidden";
    clock.set(start + 3'600'000);
    menu.show();
    EXPECT_TRUE(labelled(start + 3'600'000));
}
