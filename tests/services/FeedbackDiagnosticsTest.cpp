/*
 * Pins the exact text FeedbackService builds from a DiagnosticFacts and a Settings value: line
 * order, number formats, lines that drop out and the size cap. Two builders return a fresh
 * baseline on each call, so a test changes its own copy and everything else stays as expected. The
 * calls need no service object, server or store.
 */
#include "services/DiagnosticFacts.h"
#include "services/FeedbackService.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace {
DiagnosticFacts facts() {
    DiagnosticFacts facts;
    facts.shortVersion = QStringLiteral("1.4.2");
    facts.bundleVersion = QStringLiteral("318.a1b2c3d");
    facts.kernelRelease = QStringLiteral("6.1.0-18-amd64");
    facts.hostName = QStringLiteral("desk");
    facts.processorCount = 8;
    // The surplus of 123456789 bytes, about 0.11 of a binary gigabyte, shows that the size is
    // printed whole: the expected text says 16 GB.
    facts.memoryBytes = (std::uint64_t(16) << 30) + 123456789;
    facts.displays = {QSize(1512, 982), QSize(1920, 1080)};
    return facts;
}

Settings settings() {
    Settings settings;
    settings.spotlightDiameter = 280;
    settings.spotlightBlurAmount = 5;
    settings.cursorAppListIsAutomatic = true;
    // An unset switch is still printed, as "Show Clock: false", whereas an unset clock format
    // drops its line.
    settings.cursorAdditionShowClock.reset();
    settings.clockFormatEnum = QStringLiteral("hm24");
    return settings;
}
} // namespace

TEST(FeedbackDiagnostics, TheTextNamesTheProgramMachineDisplaysAndSettings) {
    EXPECT_EQ(FeedbackService::collectDiagnostics(facts(), settings()),
              QString::fromUtf8("App Version: Quillmere v1.4.2 (318.a1b2c3d)\n"
                                "Linux: 6.1.0-18-amd64\n"
                                "Hostname: desk\n"
                                "CPU Count: 8\n"
                                "Memory: 16 GB\n"
                                "Displays: 2\n"
                                "  Display 1: 1512×982\n"
                                "  Display 2: 1920×1080\n"
                                "\n"
                                "Settings:\n"
                                "  Spotlight Diameter: 280\n"
                                "  Blur Amount: 5.0\n"
                                "  Cursor Apps Automatic: true\n"
                                "  Show Clock: false\n"
                                "  Clock Format: hm24"));

    // The short version stays set here, yet clearing the bundle version alone removes the whole
    // line.
    DiagnosticFacts unversioned = facts();
    unversioned.bundleVersion.clear();
    unversioned.displays.clear();
    const QString text = FeedbackService::collectDiagnostics(unversioned, settings());
    EXPECT_TRUE(text.startsWith("Linux: 6.1.0-18-amd64\n")) << "no version line without both versions";
    EXPECT_TRUE(text.contains("Displays: 0\n\nSettings:"));
}

TEST(FeedbackDiagnostics, SettingsBlockLinesAndNumbers) {
    Settings plain = settings();
    plain.clockFormatEnum.reset();
    // The summary has no heading of its own: diameter, blur, cursor apps and clock make the four
    // lines.
    EXPECT_EQ(FeedbackService::settingsSummary(plain).split('\n').size(), 4) << "no clock format line";

    // Whole numbers keep one decimal, an unset amount reads as 0.0, and a tiny one uses an
    // exponent.
    const std::pair<std::optional<double>, const char*> blurs[] = {
        {5.0, "5.0"}, {2.5, "2.5"}, {0.1, "0.1"}, {std::nullopt, "0.0"}, {12.75, "12.75"}, {1e-05, "1e-05"},
    };
    for (const auto& [blur, shown] : blurs) {
        Settings s = settings();
        s.spotlightBlurAmount = blur;
        EXPECT_EQ(FeedbackService::settingsSummary(s).split('\n').value(1),
                  QStringLiteral("  Blur Amount: ") + shown);
    }
}

TEST(FeedbackDiagnostics, TheTextIsCappedInCharactersNotBytes) {
    // Free characters left under the cap. The baseline holds no surrogate pairs, so its size in
    // code units is its size in characters.
    const qsizetype room =
        FeedbackService::maxDiagnosticSize - FeedbackService::collectDiagnostics(facts(), settings()).size();
    // Padding of characters made of two code units: each counts once.
    const QString thumb = QString::fromUtf8("👍");
    DiagnosticFacts padded = facts();
    padded.hostName += thumb.repeated(room);
    const QString exact = FeedbackService::collectDiagnostics(padded, settings());
    EXPECT_TRUE(exact.endsWith("Clock Format: hm24")) << "10240 characters are sent whole";

    padded.hostName += thumb;
    // The uncut text is built by hand, since the service would return it already cut. Its last
    // character is the 4 of hm24, a single code unit, so chopped(1) removes exactly one character.
    QString full = exact;
    full.insert(full.indexOf(thumb), thumb);
    EXPECT_EQ(FeedbackService::collectDiagnostics(padded, settings()),
              full.chopped(1) + "\n\n[Diagnostic data truncated to 10240 bytes]")
        << "10241 characters lose the last one and gain the note";
}
