/*
 * Checks that the overlay model announces only edits that alter its state, and that layout values
 * are computed from the state's fields. The first test drives a model through addApp, update and
 * removeApps while a signal spy counts announcements; the second needs no model and reads a
 * default state directly.
 */
#include "overlay/ViewModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
WatchedApp app(const char* bundleID, const char* name = "App") {
    return {{}, {}, bundleID, name};
}
QStringList ids(const QList<WatchedApp>& apps) {
    QStringList out;
    for (const auto& a : apps)
        out << a.bundleID;
    return out;
}
} // namespace

TEST(ViewModel, AddsEachBundleOnceAndAnnouncesOnlyRealChanges) {
    ViewModel model;
    QSignalSpy changed(&model, &ViewModel::changed);
    model.addApp(app("a", "First"));
    model.addApp(app("a", "Second"));
    EXPECT_EQ(changed.count(), 1) << "the duplicate publishes nothing";
    EXPECT_EQ(model.state().activeApps.first().displayName, "First");

    model.addApp(app("b"));
    model.addApp(app("c"));
    model.update([](OverlayState& s) { s.iconsAreReversed = true; });
    EXPECT_EQ(ids(model.state().displayedApps()), (QStringList{"c", "b", "a"}));
    EXPECT_EQ(ids(model.state().activeApps), (QStringList{"a", "b", "c"}));

    // The spacing is already 2 by default, as the next test shows, so this edit leaves the state
    // equal to what it was.
    const int before = changed.count();
    model.update([](OverlayState& s) { s.iconSpacing = 2; });
    EXPECT_EQ(changed.count(), before) << "writing the same value is no change";

    model.addApp(app("b"));
    // Since addApp drops a second b, the duplicate is appended straight to the list through
    // update, which gives removeApps two entries to take out.
    model.update([](OverlayState& s) { s.activeApps.append(WatchedApp{{}, {}, "b", "again"}); });
    model.removeApps("b");
    EXPECT_EQ(ids(model.state().activeApps), (QStringList{"a", "c"})) << "every entry of the bundle goes";
}

TEST(ViewModel, LayoutsFollowTheirDrivingFields) {
    OverlayState state;
    EXPECT_EQ(state.topLevelLayout(), (StackLayout{false, int(HorizontalAlignment::leading), 2}));
    EXPECT_EQ(state.iconLayout(), (StackLayout{true, int(VerticalAlignment::center), 2}));
    state.iconSpacing = 6;
    state.lineSpacing = 9;
    EXPECT_EQ(state.topLevelLayout().spacing, 6);
    EXPECT_EQ(state.iconLayout().spacing, 6);
    EXPECT_EQ(state.iconSize, 20);
    EXPECT_TRUE(state.clockString.isEmpty());
    EXPECT_FALSE(state.timerEnabled) << "no timer item until the timer settings are applied";
}
