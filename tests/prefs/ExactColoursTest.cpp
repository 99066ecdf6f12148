/*
 * Checks that showing the clock and timer panes does not damage stored colours. Each test writes a
 * whole settings file, opens both panes, which write back what they show, and then looks at the
 * file again. The first compares the raw text of each colour entry before and after, and the
 * second gives some colours a component that is not a number and expects the defaults. The colour
 * wells work with QColor, which is coarser than the stored doubles, so a plain round trip through
 * a well would show up as a changed entry.
 */
#include "PaneFixture.h"
#include "prefs/clock/PrefsClockView.h"
#include "prefs/timer/PrefsTimerView.h"
#include "prefs/timer/TimerWriters.h"
#include "ui/ColorWell.h"

#include <QFile>
#include <QRegularExpression>
#include <map>
#include <string>
#include <vector>

namespace {

// Components no 16-bit channel holds.
constexpr CodableColor exactColour{0.3, 0.6, 0.123456789, 0.5};

class ExactColours : public PaneFixture {
protected:
    // Switched on in the constructor, so the timer settings are available before a test writes its
    // file or builds a pane.
    ExactColours() { setTimerFeature(true); }

    static void writeFile(const Settings& settings) {
        // The file closes when this function returns, so its content is on hand for the first read
        // that follows. Truncating leaves no tail of a longer file behind.
        QFile file(*AppConfig::settingsFileURL());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(SettingsCoder::toXml(settings));
    }
    // The stored form of one colour key, as the file holds it.
    static std::string storedForm(const char* key) {
        QFile file(*AppConfig::settingsFileURL());
        if (!file.open(QIODevice::ReadOnly)) return {};
        // The lazy match stops at the first closing dict, so it takes in this key's entry and not
        // the ones after it. Dots have to match line breaks because an entry may span several
        // lines.
        const QRegularExpression form(QStringLiteral("<key>%1</key>\\s*<dict>.*?</dict>").arg(key),
                                      QRegularExpression::DotMatchesEverythingOption);
        // A missing key gives an empty string, the same as a file that cannot be opened.
        return form.match(QString::fromUtf8(file.readAll())).captured().toStdString();
    }
    static std::vector<const char*> colourKeys() {
        std::vector<const char*> keys{"clockColor", "clockGlowColor"};
        for (const auto& field : TimerWriters::colorFields())
            keys.push_back(field.key);
        return keys;
    }
};

} // namespace

// A fresh pane writes back what it shows; a colour it shows as stored keeps its stored components.
TEST_F(ExactColours, FreshClockAndTimersPanesLeaveStoredColoursByteForByte) {
    Settings settings;
    settings.clockColor = exactColour;
    settings.clockGlowColor = CodableColor{0.7, 0.1, 0.9, 0.25};
    double shift = 0;
    // Each field gets its own red, 0.12 for the first and 0.13 for the next, so a pane that mixed
    // up two fields would be caught.
    for (const auto& field : TimerWriters::colorFields())
        settings.*field.stored = CodableColor{0.11 + (shift += 0.01), 0.333333333, 0.987654321, 0.75};
    writeFile(settings);
    std::map<std::string, std::string> before;
    for (const char* key : colourKeys()) {
        before[key] = storedForm(key);
        // Without this a key that was never written would compare empty with empty and pass.
        ASSERT_FALSE(before[key].empty()) << key;
    }

    {
        // The inner scope destroys both panes before the file is compared, so anything written as
        // they close is covered too. Hiding and showing the clock pane adds a second load.
        auto clock = show<PrefsClockView>({520, 640});
        EXPECT_EQ(clock->fillWell()->color(), exactColour.color());
        auto timers = show<PrefsTimerView>({520, 640});
        clock->hide();
        clock->show();
        QCoreApplication::processEvents();
    }
    for (const char* key : colourKeys())
        EXPECT_EQ(storedForm(key), before[key]) << key;
    EXPECT_EQ(stored().clockColor->blue, 0.123456789);
}

// A colour that is not a number reads as none stored: shown and written as its default, never as
// transparent black.
TEST_F(ExactColours, AColourThatIsNotANumberIsShownAndWrittenAsItsDefault) {
    Settings settings;
    // The bad component is red here, alpha in the glow colour and green in the timer colour, so
    // the check cannot be limited to one channel.
    settings.clockColor = CodableColor{notANumber, 0, 0, 1};
    settings.clockGlowColor = CodableColor{1, 1, 1, notANumber};
    settings.timerColorWarning = CodableColor{0, notANumber, 0, 1};
    writeFile(settings);
    auto clock = show<PrefsClockView>({520, 640});
    auto timers = show<PrefsTimerView>({520, 640});
    EXPECT_EQ(clock->fillWell()->color(), QColor(Qt::black));
    EXPECT_EQ(clock->outlineWell()->color(), QColor(Qt::white));
    const QColor warning = TimerWriters::field(TimerWriters::ColorSlot::colorWarning).fallback;
    EXPECT_EQ(timers->well(TimerWriters::ColorSlot::colorWarning)->color(), warning);
    EXPECT_EQ(overlay.current.clockGlowColor, QColor(Qt::white));
    EXPECT_EQ(overlay.current.timerColorWarning, warning);

    const Settings s = stored();
    // The file may either leave the colour out or hold the default; both read back as the default.
    EXPECT_TRUE(!s.clockColor || s.clockColor->color() == QColor(Qt::black));
    EXPECT_TRUE(!s.clockGlowColor || s.clockGlowColor->color() == QColor(Qt::white));
    EXPECT_TRUE(!s.timerColorWarning || s.timerColorWarning->color() == warning);
    for (const char* key : colourKeys())
        EXPECT_EQ(storedForm(key).find("nan"), std::string::npos) << key;
}
