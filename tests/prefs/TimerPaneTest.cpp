/*
 * Checks the timer preferences at three levels: reading stored settings into usable values,
 * writing single fields, and the pane that joins the two. The plain tests cover reading and the
 * size text, while the fixture tests watch the settings store, the overlay state, a count of
 * layout posts and the recorded analytics events. A pane test opens the view, works its controls
 * and compares what was stored and recorded. Events pile up during a test, so a test clears them
 * when its own setup has caused some.
 */
#include "PaneFixture.h"
#include "prefs/timer/PrefsTimerView.h"
#include "prefs/timer/TimerValues.h"
#include "prefs/timer/TimerWriters.h"
#include "ui/ColorWell.h"
#include "ui/ContinuousSlider.h"
#include "ui/FontOptionMenu.h"
#include "ui/FormRow.h"
#include "ui/SegmentedControl.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace {
using ColorSlot = TimerWriters::ColorSlot;
using SizeSlot = TimerWriters::SizeSlot;

// Adds a fixed pane size and a readable form of the recorded events to the shared fixture, so a
// test can compare a whole run of writes, with their order and number, in one expectation.
class TimerPane : public PaneFixture {
protected:
    std::unique_ptr<PrefsTimerView> show() { return PaneFixture::show<PrefsTimerView>({520, 640}); }
    // The "prefs_updated" events so far, as key=value (value "" when left out).
    QStringList updates() const {
        // The list is rebuilt from the records at each call and keeps their order, so clearing
        // analytics->records also empties the next result.
        QStringList list;
        for (const auto& record : analytics->records) {
            if (record.name != "prefs_updated") continue;
            // An event without properties is treated as an empty map and gives "=-". An event that
            // names a key but has no pref_val ends in "-", as in "timerTextColorCritical=-", which
            // keeps a missing value apart from an empty string.
            const QVariantMap properties = record.properties.value_or(QVariantMap());
            list << properties.value("pref_key").toString() + "=" +
                        (properties.contains("pref_val") ? properties.value("pref_val").toString() : "-");
        }
        return list;
    }
};
} // namespace

TEST(TimerValues, StoredValuesAreReadAsTheyAreAndNoNumberAsTheDefault) {
    Settings s;
    s.timerVisualizationType = "Linear";
    s.timerTextSize = 50;
    // Numbers that are not finite give way to the defaults, here 12 and 200. Finite ones are not
    // checked against a range, so the height of -3 comes back as -3.
    s.timerArcThickness = notANumber;
    s.timerLinearWidth = INFINITY;
    s.timerLinearHeight = -3;
    s.timerColorWarning = CodableColor{0, 0, 1, 0.5};
    // An empty optional reads as the default: the running colour becomes QColor(52, 211, 153) and
    // detection counts as switched on.
    s.timerColorRunning.reset();
    s.timerDetectionEnabled.reset();
    const TimerValues values = TimerValues::fromSettings(s);
    EXPECT_EQ(values.visualizationType, TimerVisualizationType::text) << "names match exactly";
    EXPECT_EQ(values.sizes, (std::array<double, 4>{50, 12, 200, -3}));
    EXPECT_EQ(values.colors[size_t(ColorSlot::colorWarning)], QColor::fromRgbF(0, 0, 1, 0.5));
    EXPECT_EQ(values.colors[size_t(ColorSlot::colorRunning)], QColor(52, 211, 153));
    EXPECT_TRUE(values.detectionEnabled);
    s.timerVisualizationType = "radial";
    EXPECT_EQ(TimerValues::fromSettings(s).visualizationType, TimerVisualizationType::radial);
}

TEST(TimerSizeText, DropsTheFractionAndShowsTheDefaultForNoNumber) {
    // The fraction is cut toward zero, not rounded, so 23.9 gives 23 and -3.7 gives -3. Infinity
    // and not-a-number give the fallback passed as second argument, 20 here, while a finite value
    // too large for a 64-bit integer stops at the largest one.
    const std::pair<double, const char*> cases[] = {{23.9, "23"},      {50, "50"},
                                                    {-3.7, "-3"},      {notANumber, "20"},
                                                    {-INFINITY, "20"}, {1e300, "9223372036854775807"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(PrefsTimerView::sizeText(value, 20), text) << value;
}

TEST_F(TimerPane, EachWriterStoresItsFieldUpdatesTheTimersAndRecordsItsKey) {
    const QColor picked(10, 20, 30, 128);
    // Each row pairs one writer call with its expected effects. The text size is rounded to a
    // whole number, 22.5 to 23 and 22.49 to 22, while the linear height keeps 4.25. A default
    // ClockFontOption is stored as "system".
    const struct {
        std::function<void()> write;
        std::function<bool(const Settings&)> stored;
        // Null where a row compares nothing in the overlay. The loop tests for this first, because
        // calling an empty std::function throws.
        std::function<bool(const OverlayState&)> shown;
        const char* update;
    } cases[] = {
        {[] { TimerWriters::saveDetectionEnabled(false); },
         [](const Settings& s) { return s.timerDetectionEnabled == false; }, nullptr,
         "timerDetectionEnabled=false"},
        {[] { TimerWriters::saveVisualizationType(TimerVisualizationType::radial); },
         [](const Settings& s) { return s.timerVisualizationType == "radial"; }, nullptr,
         "timerVisualizationType=radial"},
        {[] { TimerWriters::saveFontOption(ClockFontOption{"Serif"}); },
         [](const Settings& s) { return s.timerFontOptionRaw == "Serif"; },
         [](const OverlayState& o) { return o.timerFontOption == ClockFontOption{"Serif"}; },
         "timerFontOption=Serif"},
        {[] { TimerWriters::saveFontOption(ClockFontOption()); },
         [](const Settings& s) { return s.timerFontOptionRaw == "system"; }, nullptr,
         "timerFontOption=system"},
        {[] { TimerWriters::saveSize(SizeSlot::textSize, 22.5); },
         [](const Settings& s) { return s.timerTextSize == 23; },
         [](const OverlayState& o) { return o.timerTextSize == 23; }, "timerTextSize=23"},
        {[] { TimerWriters::saveSize(SizeSlot::textSize, 22.49); },
         [](const Settings& s) { return s.timerTextSize == 22; }, nullptr, "timerTextSize=22"},
        {[] { TimerWriters::saveSize(SizeSlot::linearHeight, 4.25); },
         [](const Settings& s) { return s.timerLinearHeight == 4.25; },
         [](const OverlayState& o) { return o.timerLinearHeight == 4.25; }, "timerLinearHeight=4.25"},
        {[] { TimerWriters::saveCountUp(true); }, [](const Settings& s) { return s.timerCountUp == true; },
         [](const OverlayState& o) { return o.timerCountUp; }, "timerCountUp=true"},
        {[picked] { TimerWriters::saveColor(ColorSlot::textColorCritical, picked); },
         [picked](const Settings& s) {
             // The expected colour goes through the same CodableColor conversion as a saved one,
             // and the descriptions are compared. The optional is dereferenced unchecked, so the
             // writer must have filled it.
             return s.timerTextColorCritical->description() == CodableColor::fromColor(picked).description();
         },
         [picked](const OverlayState& o) { return o.timerTextColorCritical == picked; },
         "timerTextColorCritical=-"},
    };
    for (const auto& c : cases) {
        // Without this the events of earlier rows would still be in updates(), which has to equal
        // exactly one entry below.
        analytics->records.clear();
        // The post counter runs on through all rows, so each row looks at the difference from
        // here.
        const int posts = layoutPosts;
        c.write();
        EXPECT_TRUE(c.stored(stored())) << c.update;
        if (c.shown) {
            EXPECT_TRUE(c.shown(overlay.current)) << c.update;
        }
        EXPECT_EQ(updates(), QStringList{c.update});
        // Chosen by the start of the expected event text: the detection and visualization rows
        // must post once, and the font, size, count-up and colour rows not at all.
        const bool posted =
            QString(c.update).startsWith("timerDetection") || QString(c.update).startsWith("timerVisual");
        EXPECT_EQ(layoutPosts - posts, posted ? 1 : 0) << c.update << ": only style and detection are posted";
    }
}

TEST_F(TimerPane, AFreshProfileWritesNothingAndAStoredSizeIsWrittenBackUnchanged) {
    // The file is compared byte for byte, so even rewriting a default into it on opening would
    // show up.
    const QByteArray fresh = file();
    {
        // The inner block destroys this pane before the settings change, so the second pane starts
        // from the new values alone.
        auto pane = show();
        EXPECT_EQ(file(), fresh);
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_TRUE(pane->detectionSwitch()->isChecked());
        EXPECT_EQ(pane->fontMenu()->currentText(), "System (Bold)");
    }
    store([](Settings& s) {
        // A size of 50 puts the slider at its end, position 1000, yet opening must write back 50
        // and not the value the slider's end stands for.
        s.timerTextSize = 50;
        s.timerVisualizationType = "sparkles";
    });
    auto pane = show();
    EXPECT_EQ(updates(), QStringList{"timerTextSize=50"});
    EXPECT_EQ(pane->sliderText(SizeSlot::textSize)->text(), "50");
    EXPECT_EQ(pane->slider(SizeSlot::textSize)->value(), 1000) << "at the end of the slider";
    EXPECT_EQ(stored().timerVisualizationType, "sparkles") << "shown as Text, and not written";
    EXPECT_TRUE(pane->fontRow()->isVisible());
}

TEST_F(TimerPane, TheStyleExchangesItsRowsAndLinearIsStored) {
    auto pane = show();
    // Text comes last although it has index 0: by then radial and linear have hidden its rows, so
    // the last pass proves that they come back.
    const struct {
        int index;
        const char* stored;
        bool font, text, arc, bar, header, textWells;
    } styles[] = {
        {1, "radial", false, false, true, false, false, false},
        {2, "linear", false, false, false, true, false, false},
        {0, "text", true, true, false, false, true, true},
    };
    for (const auto& s : styles) {
        // A Qt combo box sends activated for a choice made by the user, not for setCurrentIndex,
        // so emitting it directly takes the path of a real choice.
        emit pane->styleMenu()->activated(s.index);
        EXPECT_EQ(stored().timerVisualizationType, s.stored);
        EXPECT_EQ(pane->fontRow()->isVisible(), s.font) << s.stored;
        EXPECT_EQ(pane->sizeRow(SizeSlot::textSize)->isVisible(), s.text) << s.stored;
        EXPECT_EQ(pane->sizeRow(SizeSlot::arcThickness)->isVisible(), s.arc) << s.stored;
        EXPECT_EQ(pane->sizeRow(SizeSlot::linearWidth)->isVisible(), s.bar) << s.stored;
        EXPECT_EQ(pane->sizeRow(SizeSlot::linearHeight)->isVisible(), s.bar) << s.stored;
        EXPECT_EQ(pane->headerRow()->isVisible(), s.header) << s.stored;
        EXPECT_EQ(pane->well(ColorSlot::textColorRunning)->isVisible(), s.textWells) << s.stored;
        // The background well stays in all three styles, unlike the text well checked above.
        EXPECT_TRUE(pane->well(ColorSlot::colorRunning)->isVisible());
    }
}

TEST_F(TimerPane, ResetColorsWritesOnlyTheColoursThatChange) {
    auto pane = show();
    pane->resetButton()->click();
    EXPECT_TRUE(updates().isEmpty()) << "all at their defaults";

    // The click has to come before the use of dialog(), and accept() completes the choice. The
    // colour then differs from its default, which gives the later reset something to write.
    pane->well(ColorSlot::textColorCritical)->click();
    pane->well(ColorSlot::textColorCritical)->dialog()->setCurrentColor(QColor(1, 2, 3));
    pane->well(ColorSlot::textColorCritical)->dialog()->accept();
    // Switching to radial hides the text wells, so the reset below must also reach a colour whose
    // control cannot be seen.
    emit pane->styleMenu()->activated(1);
    // Drops the events of the colour choice and the style switch, leaving those of the reset
    // alone.
    analytics->records.clear();
    pane->resetButton()->click();
    EXPECT_EQ(updates(), QStringList{"timerTextColorCritical=-"}) << "the hidden text colour too";
    EXPECT_EQ(stored().timerTextColorCritical->description(), (CodableColor{1, 1, 1, 1}.description()));
}

TEST_F(TimerPane, EveryControlIsNamedAndTheSlidersStoreEachStep) {
    auto pane = show();
    EXPECT_EQ(pane->styleMenu()->accessibleName(), "Display Style");
    EXPECT_EQ(pane->detectionSwitch()->accessibleName(), "Detect timers of the Clock app");
    EXPECT_EQ(pane->well(ColorSlot::colorWarning)->accessibleName(), "Almost done Background");
    EXPECT_EQ(pane->well(ColorSlot::textColorWarning)->accessibleName(), "Almost done Text");
    EXPECT_EQ(pane->slider(SizeSlot::textSize)->accessibleName(), "Text Size");
    // Linear is the style that shows the height slider; the event of this switch is cleared on the
    // next line.
    emit pane->styleMenu()->activated(2);
    analytics->records.clear();
    ContinuousSlider* height = pane->slider(SizeSlot::linearHeight);
    // Positions 0 to 1000 map evenly onto heights 4 to 16, so the middle gives 4 + 12 * 0.5 = 10.
    // Each position must produce its own event.
    for (const int step : {0, 500, 1000})
        height->setValue(step);
    EXPECT_EQ(updates(),
              QStringList({"timerLinearHeight=4", "timerLinearHeight=10", "timerLinearHeight=16"}));
    // Detection starts switched on, so one click turns it off. The direction picker must still
    // work and store afterwards.
    pane->detectionSwitch()->click();
    EXPECT_EQ(stored().timerDetectionEnabled, false);
    EXPECT_TRUE(pane->directionPicker()->isEnabled()) << "every control stays usable";
    pane->directionPicker()->segment(1)->click();
    EXPECT_EQ(stored().timerCountUp, true);
}

// The note under the detection switch wraps onto as many lines as it needs and is never cut.
TEST_F(TimerPane, TheDetectionNoteShowsAllItsLines) {
    auto pane = show();
    QLabel* note = nullptr;
    for (QLabel* label : pane->findChildren<QLabel*>())
        if (label->text() == PrefsTimerView::detectionNote) note = label;
    // Stops the test if no label carries the note's text, since the next line dereferences the
    // pointer.
    ASSERT_NE(note, nullptr);
    // heightForWidth gives the height the wrapped text needs at the label's present width. A
    // taller label is fine, a shorter one would cut off lines.
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
}
