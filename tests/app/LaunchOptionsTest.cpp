/*
 * Parses command lines from a table and checks the unknown argument and the two switches that come
 * out, then the beginning of the usage text for an unknown option.
 */
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

// The program's own name comes first, as main receives it; Qt's options and their values are Qt's.
TEST(LaunchOptions, OwnAndQtOptionsPassAndAnythingElseIsUnknown) {
    // An option's value is skipped with it, so xcb is not taken for a stray word. Only the first
    // unknown argument is reported: after stray, -x is not named, while the --verbose before it
    // still counts. Names are compared exactly, so -forceonboarding is unknown.
    const struct {
        QStringList arguments;
        QString unknown;
        bool forceOnboarding, verbose;
    } cases[] = {
        {{"quillmere"}, {}, false, false},
        {{"quillmere", "--verbose", "-ForceOnboarding"}, {}, true, true},
        {{"quillmere", "-platform", "xcb", "--style=fusion", "-reverse", "--show-onboarding"},
         {},
         true,
         false},
        {{"quillmere", "-display", ":1", "-name", "q"}, {}, false, false},
        {{"quillmere", "--bogus"}, "--bogus", false, false},
        {{"quillmere", "--verbose", "stray", "-x"}, "stray", false, true},
        {{"quillmere", "--show-onboarding=yes"}, "--show-onboarding=yes", false, false},
        {{"quillmere", "-forceonboarding"}, "-forceonboarding", false, false},
    };
    for (const auto& c : cases) {
        const LaunchOptions options = LaunchOptions::parse(c.arguments);
        const std::string shown = c.arguments.join(' ').toStdString();
        EXPECT_EQ(options.unknown, c.unknown) << shown;
        EXPECT_EQ(options.forceOnboarding, c.forceOnboarding) << shown;
        EXPECT_EQ(options.verbose, c.verbose) << shown;
    }
    const QString text = LaunchOptions::unknownOptionText("--bogus");
    EXPECT_TRUE(text.startsWith("quillmere: unknown option --bogus\nUsage: quillmere [options]"))
        << text.toStdString();
}
