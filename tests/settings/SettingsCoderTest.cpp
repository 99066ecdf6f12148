/*
 * Checks the conversion of Settings to a property list and back, and what is refused on the way.
 * Settings pass through encode into a PlistValue and through toXml into a file, while fromXml and
 * decode lead back. Most refusal tests start from the smallest dictionary that decodes and spoil
 * one value in it, so that a failure can be traced to a single key. Integers must survive exactly,
 * and error messages must carry the full path of the key.
 */
#include "settings/SettingsCoder.h"

#include "settings/Decoding.h"

#include <QString>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The smallest dictionary decode accepts: three keys set one by one and six in the loop make nine.
// The casts matter, because the value's kind is checked: a real such as 1.5 is refused for
// mouseMoveTolerance.
PlistDict requiredOnly() {
    PlistDict dict;
    dict.insert("mouseMoveTolerance", std::int64_t(100));
    dict.insert("moveSpotlightWithCursor", true);
    dict.insert("spotlightDiameter", std::int64_t(300));
    for (const char* key : {"spotlightBorderWidth", "spotlightPulseMinPercent", "spotlightPulseMaxPercent",
                            "spotlightPulseSeconds", "spotlightPhase1ScalePercent", "spotlightPhase1Seconds"})
        dict.insert(key, 1.0);
    return dict;
}

// Takes the dictionary by value, so the caller's copy stays as it was. A key that is already there
// gets the new value, which lets a test spoil a required entry.
PlistDict with(PlistDict dict, const char* key, PlistValue value) {
    dict.insert(key, std::move(value));
    return dict;
}

// The last three parameters are PlistValue rather than integers so that a test can pass a value of
// the wrong kind, such as true for the flags.
PlistDict definition(std::int64_t identifier, PlistValue keyCode, PlistValue flags, PlistValue policy) {
    PlistDict dict;
    dict.insert("identifier", identifier);
    dict.insert("keyCode", std::move(keyCode));
    dict.insert("modifierFlags", std::move(flags));
    dict.insert("acquisitionPolicy", std::move(policy));
    return dict;
}

// Leaving alpha out makes an incomplete colour, since alpha is as necessary as the three other
// components.
PlistDict color(bool withAlpha) {
    PlistDict dict;
    dict.insert("red", 1.0);
    dict.insert("green", 0.5);
    dict.insert("blue", 0.25);
    if (withAlpha) dict.insert("alpha", 1.0);
    return dict;
}

// Returns the decoder's message, or a text that matches none of the expected ones, so a dictionary
// that is wrongly accepted fails the comparison. Only DecodingError is caught; another exception
// type ends the test.
std::string failure(const PlistDict& dict) {
    try {
        SettingsCoder::decode(dict);
    } catch (const DecodingError& error) {
        return error.what();
    }
    return "no failure";
}

} // namespace

TEST(SettingsCoder, DefaultsWriteSixtySevenKeysAndReadBackUnchanged) {
    const Settings defaults;
    const PlistValue encoded = SettingsCoder::encode(defaults);
    EXPECT_EQ(encoded.toDict().items().size(), 67u);
    // An absent optional leaves its key out of the dictionary instead of writing an empty value,
    // so these keys do not count among the 67.
    for (const char* absent :
         {"spotlightEffectShortcut", "cursorClockBackgroundStyle", "cursorAppList",
          "cursorAppsPlacementAngle", "clockColor", "setTimerShortcut", "lastOnboardingStep"})
        EXPECT_EQ(encoded.toDict().find(absent), nullptr) << absent;

    const QByteArray xml = SettingsCoder::toXml(defaults);
    const Settings back = SettingsCoder::fromXml(xml);
    // The XML is compared as well because operator== on Settings looks at a part of the fields
    // only.
    EXPECT_EQ(SettingsCoder::toXml(back), xml) << "every field, compared or not, survives the trip";
    EXPECT_TRUE(back == defaults);
}

TEST(SettingsCoder, FullRecordRoundTripsEveryField) {
    Settings s;
    // Values at the far end of their range: 0x8000 | 200 is 32968, which fits the 16-bit key code,
    // and the flags have all 64 bits set.
    s.spotlightEffectShortcut = CGSKeyboardShortcutDefinition{
        1, 0x8000 | 200, 0xFFFFFFFFFFFFFFFFull, ShortcutAcquisitionPolicy::exclusivelyIfPossible};
    s.cursorClockBackgroundStyle = ClockBackgroundStyle::pill;
    s.cursorAppList =
        QList<WatchedApp>{{{}, {}, "org.gnome.Nautilus", "Files"}, {{}, {}, "firefox", "Firefox"}};
    s.cursorAppsPlacementAngle = -12.75;
    s.clockColor = CodableColor{0.1, 0.2, 0.3, 0.4};
    s.lastOnboardingStep = -3;
    // An empty list is not the same as an absent one: it is written as an empty array and must
    // come back as such.
    s.timerPresets = QList<double>{};
    s.privacyConsentDate = "2026-12-12T18:00:00Z";
    const QByteArray xml = SettingsCoder::toXml(s);
    const Settings back = SettingsCoder::fromXml(xml);
    EXPECT_EQ(SettingsCoder::toXml(back), xml);
    EXPECT_EQ(back.spotlightEffectShortcut, s.spotlightEffectShortcut);
    ASSERT_EQ(back.cursorAppList->size(), 2);
    EXPECT_EQ(back.cursorAppList->at(1).displayName, "Firefox");
    EXPECT_FALSE(back.cursorAppList->at(0).icon) << "icons are never stored";
    // An identity is therefore no key for matching apps between two reads of the same file.
    EXPECT_NE(back.cursorAppList->at(0).id, s.cursorAppList->at(0).id) << "every read makes new identities";
}

TEST(SettingsCoder, OptionalFieldsReadAsAbsentNotAsDefaults) {
    const Settings s = SettingsCoder::decode(requiredOnly());
    EXPECT_FALSE(s.spotlightBlurAmount);
    EXPECT_FALSE(s.cursorAppsPlacement);
    EXPECT_FALSE(s.timerPresets);
    EXPECT_FALSE(s.analyticsOptedIn);
    const PlistValue encoded = SettingsCoder::encode(s);
    // The nine required keys come out and nothing else, so loading and saving a sparse file does
    // not fill it with defaults.
    EXPECT_EQ(encoded.toDict().items().size(), 9u);
}

TEST(SettingsCoder, UnknownKeysAreIgnoredAndNotWrittenBack) {
    PlistDict app;
    app.insert("bundleID", QStringLiteral("b"));
    app.insert("displayName", QStringLiteral("B"));
    app.insert("extra", true);
    // One unknown key sits at the top level and one inside an app entry, as nested records drop
    // what they do not know too. Saving a file therefore loses such keys.
    PlistDict dict = with(requiredOnly(), "someFutureKey", QStringLiteral("x"));
    dict.insert("cursorAppList", PlistArray{app});
    const QByteArray xml = SettingsCoder::toXml(SettingsCoder::decode(dict));
    EXPECT_FALSE(xml.contains("someFutureKey"));
    EXPECT_FALSE(xml.contains("extra"));
}

TEST(SettingsCoder, TolerantStylesAreWrittenBackInTheirCurrentNames) {
    // Two accepted aliases: softGlow becomes glow and glassPill becomes pill. After one load and
    // save only the current name is left in the file.
    PlistDict dict = with(requiredOnly(), "cursorOutlineStylePreset", QStringLiteral("softGlow"));
    dict.insert("cursorClockBackgroundStyle", QStringLiteral("glassPill"));
    const Settings s = SettingsCoder::decode(dict);
    EXPECT_EQ(s.cursorOutlineStylePreset, OutlineStyle::glow);
    EXPECT_EQ(s.cursorClockBackgroundStyle, ClockBackgroundStyle::pill);
    EXPECT_TRUE(SettingsCoder::toXml(s).contains("<string>glow</string>"));
}

TEST(SettingsCoder, AnyMalformedValueFailsTheWholeRecordAndNamesTheKey) {
    PlistDict noDiameter;
    // The dictionary has a name so that it lives as long as the loop over its items.
    const PlistDict all = requiredOnly();
    for (const auto& [key, value] : all.items())
        if (key != "spotlightDiameter") noDiameter.insert(key, value);
    PlistDict appWithoutName;
    appWithoutName.insert("bundleID", QStringLiteral("b"));

    // Each expected text is a part of the message and, for nested values, shows the path format: a
    // dot before a key and a zero-based index in brackets, as in cursorAppList[0].displayName. The
    // numbers sit just outside the limits: key codes run from 0 to 65535, so 65536 and -1 fail,
    // and policies from 0 to 2, so 3 and -1 fail. A boolean is not taken as an integer.
    const std::pair<PlistDict, const char*> cases[] = {
        {noDiameter, "spotlightDiameter: the required key is missing"},
        {with(requiredOnly(), "analyticsOptedIn", QStringLiteral("yes")),
         "analyticsOptedIn: Expected a boolean"},
        {with(requiredOnly(), "mouseMoveTolerance", 1.5), "mouseMoveTolerance: Expected an integer"},
        {with(requiredOnly(), "cursorAppsVAlignment", QStringLiteral("middle ")),
         "cursorAppsVAlignment: \"middle \""},
        {with(requiredOnly(), "cursorOutlineStylePreset", std::int64_t(1)),
         "cursorOutlineStylePreset: Expected a string"},
        {with(requiredOnly(), "cursorOutlineThickness", std::int64_t(5)),
         "cursorOutlineThickness: an outline"},
        {with(requiredOnly(), "cursorAppList", PlistArray{appWithoutName}), "cursorAppList[0].displayName"},
        {with(requiredOnly(), "clockColor", color(false)), "clockColor.alpha: the required key is missing"},
        {with(requiredOnly(), "timerPresets", PlistArray{1.0, QStringLiteral("x")}), "timerPresets[1]"},
        {with(requiredOnly(), "centerCursorShortcut",
              definition(2, std::int64_t(65536), std::int64_t(0), std::int64_t(0))),
         "centerCursorShortcut.keyCode"},
        {with(requiredOnly(), "centerCursorShortcut",
              definition(2, std::int64_t(-1), std::int64_t(0), std::int64_t(0))),
         "centerCursorShortcut.keyCode"},
        {with(requiredOnly(), "centerCursorShortcut",
              definition(2, std::int64_t(41), std::int64_t(0), std::int64_t(3))),
         "centerCursorShortcut.acquisitionPolicy"},
        {with(requiredOnly(), "centerCursorShortcut",
              definition(2, std::int64_t(41), std::int64_t(0), std::int64_t(-1))),
         "centerCursorShortcut.acquisitionPolicy"},
        {with(requiredOnly(), "centerCursorShortcut", definition(2, std::int64_t(41), true, std::int64_t(0))),
         "centerCursorShortcut.modifierFlags"},
    };
    for (const auto& [dict, expected] : cases)
        EXPECT_NE(failure(dict).find(expected), std::string::npos) << failure(dict);
    // The root itself must be a dictionary; an empty array is not read as a record without keys.
    EXPECT_THROW(SettingsCoder::decode(PlistArray{}), DecodingError);
}

TEST(SettingsCoder, ShortcutDefinitionsReadTheirWholeRange) {
    // Key code 65535 and policy 2 are the highest values accepted. The flags 0x120108 are 0x120000
    // plus the low bits 0x108, which have no glyph but must still be stored. The unknown note is
    // ignored inside a shortcut as well.
    PlistDict extra = definition(0, std::int64_t(65535), PlistValue::Integer{0x120108}, std::int64_t(2));
    extra.insert("note", QStringLiteral("ignored"));
    for (std::int64_t policy : {0, 1, 2}) {
        const Settings s = SettingsCoder::decode(with(
            requiredOnly(), "setTimerShortcut", definition(4, std::int64_t(1), std::int64_t(0), policy)));
        EXPECT_EQ(int(s.setTimerShortcut->acquisitionPolicy), policy);
    }
    const Settings s = SettingsCoder::decode(with(requiredOnly(), "cursorAppListShortcut", extra));
    const CGSKeyboardShortcutDefinition expected{0, 65535, 0x120108,
                                                 ShortcutAcquisitionPolicy::exclusivelyIfPossible};
    EXPECT_EQ(s.cursorAppListShortcut, expected) << "device-dependent low flag bits are kept";
    // Equal definitions must have equal hashes, or lookups in a hash container would miss them.
    EXPECT_EQ(qHash(*s.cursorAppListShortcut), qHash(expected));
    auto otherPolicy = expected;
    // The policy takes part in equality, so two shortcuts on the same keys can still differ.
    otherPolicy.acquisitionPolicy = ShortcutAcquisitionPolicy::none;
    EXPECT_NE(otherPolicy, expected);
}

// Hand-edited numbers beyond what a field means are written back as the file held them, not as another
// number of the same 64 bits.
TEST(SettingsCoder, IntegerFieldsAreWrittenBackAsRead) {
    // The texts form two pairs with the same bits. 18446744073709551615 and -1 are both 64 ones,
    // and 9223372036854775808 and -9223372036854775808 are both a single top bit. A field that
    // kept the bits without the sign would write one of each pair as the other.
    for (const QByteArray text :
         {"18446744073709551615", "9223372036854775808", "-1", "-9223372036854775808"}) {
        const PlistValue number =
            PlistValue::fromXml("<plist version=\"1.0\"><integer>" + text + "</integer></plist>");
        PlistDict dict = with(requiredOnly(), "lastOnboardingStep", number);
        dict.insert("mouseMoveTolerance", number);
        dict.insert("spotlightDiameter", number);
        // The key code stays at 1 because it is limited to 16 bits and would be refused with these
        // numbers.
        PlistDict shortcut = definition(0, std::int64_t(1), number, std::int64_t(0));
        shortcut.insert("identifier", number);
        dict.insert("cursorAppListShortcut", shortcut);
        const QByteArray written = SettingsCoder::toXml(SettingsCoder::decode(dict));
        // Five places hold the number: the onboarding step, the tolerance, the diameter, and the
        // shortcut's flags and identifier.
        EXPECT_EQ(written.count("<integer>" + text + "</integer>"), 5) << written.toStdString();
        const QByteArray again = SettingsCoder::toXml(SettingsCoder::fromXml(written));
        EXPECT_EQ(again, written) << text.toStdString();
    }
}

// What libplist would read as another number, or as 0 for no number, is a value of the wrong kind for its
// key; a setting that takes a fraction reads a decimal integer beyond 64 bits as the number it is.
TEST(SettingsCoder, IntegerFieldsRefuseWhatIsNotADecimalIntegerWithin64Bits) {
    // The flag says whether the text is a decimal integer at all. -9223372036854775809 is one, but
    // lies one below the 64-bit minimum, so integer fields refuse it while fields that hold a real
    // accept it.
    const struct {
        QByteArray element;
        bool decimal;
    } cases[] = {{"<integer>010</integer>", false},
                 {"<integer>0x10</integer>", false},
                 {"<integer>-9223372036854775809</integer>", true}};
    // Text no reader reads as an integer fails the whole file where it stands.
    for (const char* element : {"<integer>abc</integer>", "<integer>1e400</integer>", "<integer/>",
                                "<integer />", "<integer></integer>"})
        EXPECT_THROW(PlistValue::fromXml(QByteArray("<plist version=\"1.0\">") + element + "</plist>"),
                     PlistError)
            << element;
    // Returns the path of the refused key. The text for success contains spaces and a colon and so
    // equals no key used here.
    const auto failedKey = [](const PlistDict& dict) {
        try {
            SettingsCoder::decode(dict);
        } catch (const DecodingError& error) {
            return error.path;
        }
        return std::string("nothing: it was decoded");
    };
    for (const auto& [element, decimal] : cases) {
        // These three elements pass the XML reader; it is decode that refuses them, because only
        // there is it known which kind the key needs.
        const PlistValue number = PlistValue::fromXml("<plist version=\"1.0\">" + element + "</plist>");
        for (const char* key : {"mouseMoveTolerance", "spotlightDiameter", "lastOnboardingStep"})
            EXPECT_EQ(failedKey(with(requiredOnly(), key, number)), key) << element.toStdString();
        // The comparison of two booleans covers both outcomes: text that is not decimal must fail
        // at this key, and a decimal number must not.
        for (const char* key : {"spotlightBlurAmount", "spotlightBorderWidth"})
            EXPECT_EQ(failedKey(with(requiredOnly(), key, number)) == key, !decimal) << element.toStdString();
        // The shortcut is built anew for each key, so one field at a time holds the bad number.
        for (const char* key : {"identifier", "keyCode", "modifierFlags"}) {
            PlistDict shortcut = definition(0, std::int64_t(1), std::int64_t(0), std::int64_t(0));
            shortcut.insert(key, number);
            EXPECT_EQ(failedKey(with(requiredOnly(), "cursorAppListShortcut", shortcut)),
                      std::string("cursorAppListShortcut.") + key)
                << element.toStdString();
        }
    }
}

// A settings file is read as an XML reader reads it: a bracket in the document type's quoted name hides no
// value from the checks, and a blank around a number, written as one or as a reference, is a blank.
TEST(SettingsCoder, TheFileIsReadAsAnXmlReaderReadsIt) {
    // The bracket placed before the closing quote looks like the start of an internal subset, and
    // the one in the trailing comment like its end. A scanner that ignored quotes would skip
    // everything between them, the values included. The element for 300 is then swapped for the
    // one under test.
    const auto file = [](const QByteArray& diameter) {
        QByteArray xml = PlistValue(requiredOnly()).toXml() + "<!-- end ] -->";
        xml.replace(".dtd\">", ".dtd[\">").replace("<integer>300</integer>", diameter);
        return xml;
    };
    // Guards the setup: if the document type were written differently, the replacement would do
    // nothing and the checks below would prove little.
    ASSERT_TRUE(file("").contains(".dtd[\">"));
    // The reference &#32; stands for a space, so both texts must give 250.
    for (const QByteArray& diameter :
         {QByteArray("<integer> 250</integer>"), QByteArray("<integer>&#32;250</integer>")})
        EXPECT_EQ(SettingsCoder::fromXml(file(diameter)).spotlightDiameter, 250) << diameter.constData();
    for (const QByteArray& diameter :
         {QByteArray("<integer></integer>"), QByteArray("<integer>0x10</integer>")}) {
        // Written as try and catch, not EXPECT_THROW, because the message must also name the key.
        try {
            SettingsCoder::fromXml(file(diameter));
            ADD_FAILURE() << diameter.constData() << " was read";
        } catch (const PlistError& error) {
            EXPECT_NE(std::string(error.what()).find("spotlightDiameter"), std::string::npos) << error.what();
        }
    }
}

// What the file's reader refuses and what the decoder refuses are said alike: where the value stands and the
// whole path of its key; a root of the wrong kind says where it stands too.
TEST(SettingsCoder, EveryRefusalOfTheFileSaysWhereAndTheWholePath) {
    // The list below holds this app twice, so the name occurs twice. The search takes the first,
    // which is why the expected path says index 0.
    const PlistDict app =
        with(with(PlistDict(), "bundleID", QStringLiteral("b")), "displayName", QStringLiteral("appName"));
    const QString xml = QString::fromUtf8(
        PlistValue(with(with(requiredOnly(), "centerCursorShortcut",
                             definition(2, std::int64_t(4097), std::int64_t(0), std::int64_t(0))),
                        "cursorAppList", PlistArray{app, app}))
            .toXml());
    // The file with the first element of the text given replaced, and where that element stands.
    const auto replaced = [&xml](const QString& text, const QString& element) {
        // The text must occur in the file, and the first occurrence must be the intended one: 4097
        // is used for the key code because no other value here has it.
        const qsizetype at = xml.indexOf(text);
        // Without an earlier line break lastIndexOf gives -1, and adding 1 makes the start 0, so
        // the first line needs no special case. Line and column both count from 1: an element at
        // index 25 after a break at index 20 has its line start at 21 and is in column 5.
        const qsizetype lineStart = xml.lastIndexOf(u'\n', at) + 1;
        const QString place =
            QStringLiteral("line %1, column %2").arg(xml.first(at).count(u'\n') + 1).arg(at - lineStart + 1);
        // Works on a copy, so each call changes the original file. The place stays right because
        // nothing before the element moves.
        return std::pair{QString(xml).replace(at, text.size(), element).toUtf8(), place};
    };
    const auto [keyCodeText, keyCodeAt] = replaced("<integer>4097</integer>", "<integer>x</integer>");
    const auto [keyCodeString, keyCodeStringAt] =
        replaced("<integer>4097</integer>", "<string>4097</string>");
    const auto [nameReal, nameRealAt] = replaced("<string>appName</string>", "<real>x</real>");
    const auto [nameTrue, nameTrueAt] = replaced("<string>appName</string>", "<true/>");
    // The pairs cover both stages: text the reader cannot parse, and a well-formed value of the
    // wrong kind for its key. The last case has no key, as the root itself is wrong, so its
    // message ends after the element.
    const std::pair<QByteArray, QString> cases[] = {
        {keyCodeText, "the text of <integer>x</integer> is not an integer (" + keyCodeAt +
                          ", in <integer> under the key \"centerCursorShortcut.keyCode\")."},
        {keyCodeString, "expected an integer but found a string (" + keyCodeStringAt +
                            ", in <string> under the key \"centerCursorShortcut.keyCode\")."},
        {nameReal, "the text of <real>x</real> is not a real number (" + nameRealAt +
                       ", in <real> under the key \"cursorAppList[0].displayName\")."},
        {nameTrue, "expected a string but found a boolean (" + nameTrueAt +
                       ", in <true> under the key \"cursorAppList[0].displayName\")."},
        {"<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<array/>\n</plist>\n",
         "expected a dictionary but found an array (line 3, column 1, in <array>)."},
    };
    for (const auto& [file, expected] : cases) {
        try {
            SettingsCoder::fromXml(file);
            ADD_FAILURE() << expected.toStdString() << " was read";
        } catch (const PlistError& error) {
            // The whole message is compared, so a change of wording, punctuation or position shows
            // up here.
            EXPECT_EQ(error.what(), "The property list cannot be read: " + expected.toStdString());
        }
    }
}

TEST(SettingsCoder, ColoursAndAppsReadOnlyTheirOwnKeys) {
    const CodableColor c = CodableColor::decode(color(true));
    EXPECT_EQ(c.description(), " R:(1.000) G:(0.500) B:(0.250) A:(1.000)");
    PlistDict textual = color(true);
    // A string holding a number is not converted; the component must be stored as a number.
    textual.insert("red", QStringLiteral("1"));
    EXPECT_THROW(CodableColor::decode(textual), PlistError);
}

TEST(CodableColor, ConvertsEveryColourModelToSrgb) {
    // The colour is held as HSV, so its components must be converted before they are read as red,
    // green and blue. The tolerance allows for rounding in QColor.
    const CodableColor grey = CodableColor::fromColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.75f).toHsv());
    EXPECT_NEAR(grey.red, 0.5, 1e-3);
    EXPECT_NEAR(grey.green, 0.5, 1e-3);
    EXPECT_NEAR(grey.blue, 0.5, 1e-3);
    EXPECT_NEAR(grey.alpha, 0.75, 1e-3);
    const CodableColor cmyk = CodableColor::fromColor(QColor::fromCmykF(0, 1, 1, 0));
    EXPECT_NEAR(cmyk.red, 1, 1e-3);
    EXPECT_NEAR(cmyk.green, 0, 1e-3);
    // An invalid colour becomes transparent black: alpha is 0 too, not opaque.
    const CodableColor invalid = CodableColor::fromColor(QColor());
    EXPECT_EQ(invalid.description(), " R:(0.000) G:(0.000) B:(0.000) A:(0.000)");
}
