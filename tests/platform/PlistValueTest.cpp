#include "platform/common/PlistValue.h"

#include "common/BinaryPlist.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <plist/plist.h>

namespace {
QByteArray plist(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

// An element read as the value of one key: of the kind given and, for a number or a truth, that number.
struct ReadAs {
    const char* element;
    PlistValue::Kind kind;
    double number;
};

// The list read, for a look at what it writes back.
PlistValue expectRead(const ReadAs& c) {
    const PlistValue parsed =
        PlistValue::fromXml(plist(QByteArray("<dict><key>k</key>") + c.element + "</dict>"));
    const PlistValue& value = *parsed.toDict().find("k");
    EXPECT_EQ(value.kind(), c.kind) << c.element;
    if (value.kind() != c.kind) return parsed;
    if (c.kind == PlistValue::Kind::boolean) EXPECT_EQ(value.toBool(), c.number != 0) << c.element;
    if (c.kind == PlistValue::Kind::real || c.kind == PlistValue::Kind::integer)
        EXPECT_EQ(value.toDouble(), c.number) << c.element;
    if (c.kind == PlistValue::Kind::integer) EXPECT_EQ(value.toInt64(), c.number) << c.element;
    return parsed;
}
} // namespace

TEST(PlistValue, RoundTripsEveryKindInKeyOrder) {
    PlistDict inner;
    inner.insert("b", std::int64_t(-5));
    inner.insert("a", PlistValue::Integer{0xFFFFFFFFFFFFFFFFull});
    PlistDict dict;
    dict.insert("zeta", true);
    dict.insert("real", 52 / 255.0);
    dict.insert("text", QStringLiteral("a<&>\"é"));
    dict.insert("control", QStringLiteral("a\u0001b"));
    dict.insert("list", PlistArray{1.5, false});
    dict.insert("inner", inner);

    const QByteArray xml = PlistValue(dict).toXml();
    EXPECT_LT(xml.indexOf("zeta"), xml.indexOf("real")) << "keys keep insertion order";
    const PlistValue parsed = PlistValue::fromXml(xml);
    const PlistDict& back = parsed.toDict();
    EXPECT_TRUE(back.find("zeta")->toBool());
    EXPECT_EQ(back.find("real")->toDouble(), 52 / 255.0) << "reals round-trip exactly";
    EXPECT_EQ(back.find("text")->toString(), QStringLiteral("a<&>\"é"));
    EXPECT_EQ(back.find("control")->toString(), QStringLiteral("a\uFFFDb"))
        << "XML holds no U+0001: a file holding it would be refused at the next start";
    EXPECT_EQ(back.find("list")->toArray().size(), 2u);
    EXPECT_EQ(back.find("inner")->toDict().find("b")->toInt64(), -5);
    EXPECT_EQ(back.find("inner")->toDict().find("a")->toUInt64(), 0xFFFFFFFFFFFFFFFFull);
}

TEST(PlistValue, NonFiniteRealsSurviveARoundTrip) {
    PlistDict dict;
    dict.insert("nan", std::numeric_limits<double>::quiet_NaN());
    dict.insert("inf", std::numeric_limits<double>::infinity());
    const PlistValue parsed = PlistValue::fromXml(PlistValue(dict).toXml());
    const PlistDict& back = parsed.toDict();
    EXPECT_TRUE(std::isnan(back.find("nan")->toDouble()));
    EXPECT_EQ(back.find("inf")->toDouble(), std::numeric_limits<double>::infinity());
}

TEST(PlistValue, TypedAccessReportsTheWrongKind) {
    const PlistValue text(QStringLiteral("yes"));
    EXPECT_THROW(text.toBool(), PlistError);
    EXPECT_THROW(text.toDouble(), PlistError);
    EXPECT_THROW(PlistValue(true).toInt64(), PlistError);
    EXPECT_THROW(PlistValue(1.5).toInt64(), PlistError) << "a fractional real is no integer";
    EXPECT_EQ(PlistValue(2.0).toInt64(), 2) << "an integral real reads as an integer";
    EXPECT_EQ(PlistValue(std::int64_t(3)).toDouble(), 3.0) << "an integer reads as a real";
    const PlistValue array(PlistArray{});
    EXPECT_THROW(array.toDict(), PlistError);
    try {
        text.toBool();
    } catch (const PlistError& error) {
        EXPECT_STREQ(error.what(), "Expected a boolean but found a string.");
    }
}

TEST(PlistValue, RefusesInputThatIsNotAPropertyList) {
    for (const QByteArray& input :
         {QByteArray(), QByteArray("not xml"), QByteArray("<plist><dict><key>a</key>"),
          QByteArray("<plist version=1.0><true/></plist>"), plist("<true/>") + plist("<false/>"),
          QByteArray("{\"json\": true}"),
          plist(QByteArray("<dict><key>a</key><string>x\0y</string></dict>", 45))}) {
        EXPECT_THROW(PlistValue::fromXml(input), PlistError) << input.constData();
    }
}

TEST(PlistValue, RefusesTextThatIsNotUtf8InsteadOfReplacingIt) {
    for (const QByteArray& body : {QByteArray("<dict><key>name</key><string>Caf\xE9</string></dict>"),
                                   QByteArray("<dict><key>caf\xC3</key><true/></dict>"),
                                   QByteArray("<array><string>\xED\xA0\x80</string></array>")}) {
        try {
            PlistValue::fromXml(plist(body));
            ADD_FAILURE() << "read: " << body.toHex().constData();
        } catch (const PlistError& error) {
            EXPECT_TRUE(QByteArray(error.what()).contains("is not UTF-8 (line 2, column")) << error.what();
        }
    }
    const PlistValue valid = PlistValue::fromXml(plist("<string>Caf\xC3\xA9</string>"));
    EXPECT_EQ(valid.toString(), QStringLiteral("Café"));
}

TEST(PlistValue, CapsSizeAndNesting) {
    EXPECT_THROW(PlistValue::fromXml(QByteArray(PlistValue::maxInputSize + 1, ' ')), PlistError);
    const QByteArray deep =
        plist(QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000));
    EXPECT_THROW(PlistValue::fromXml(deep), PlistError);
    // Many empty siblings are not nesting.
    const PlistValue wide =
        PlistValue::fromXml(plist("<array>" + QByteArray("<dict/><array/>").repeated(500) + "</array>"));
    EXPECT_EQ(wide.toArray().size(), 1000u);
}

// libplist recurses while it builds and frees the tree, so nesting it would reach is refused before it
// sees the text, however the closing tags that hide it are written.
TEST(PlistValue, NestingHiddenBehindMarkupIsRefused) {
    constexpr int depth = 175000;
    const QByteArray nested = QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth);
    const QByteArray closings = QByteArray("</a>").repeated(depth);
    const QByteArray hiding[] = {
        "<!-- " + closings + " -->",
        "<?note " + closings + " ?>",
        "<string><![CDATA[" + closings + "]]></string>",
    };
    for (const QByteArray& hider : hiding)
        EXPECT_THROW(PlistValue::fromXml(plist(hider + nested)), PlistError) << hider.left(20).constData();
    const QByteArray doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY x \"" + closings +
                               "\">]>\n<plist version=\"1.0\">" + nested + "</plist>";
    EXPECT_THROW(PlistValue::fromXml(doctype), PlistError) << "closing tags in the document type";

    // Markup that only looks like nesting is not counted, and a comment is no value.
    const QByteArray opening = QByteArray("<array>").repeated(100);
    const PlistValue marked =
        PlistValue::fromXml(plist("<array><!-- " + opening + " --><string><![CDATA[" + opening +
                                  "]]></string><?pi " + opening + "?></array>"));
    ASSERT_EQ(marked.toArray().size(), 1u);
    EXPECT_EQ(marked.toArray()[0].toString(), QString::fromLatin1(opening));
}

// libplist reads 2^63 and above as unsigned; they are large, not negative, and a larger one is read only as
// the real number it is.
TEST(PlistValue, IntegersFrom2To63UpAreReadAsTheLargeNumbersTheyAre) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"9223372036854775808", 9223372036854775808.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"99999999999999999999999", 1e23},
        {"9223372036854775807", 9223372036854775807.0},
        {"-1", -1},
        {"-9223372036854775808", -9223372036854775808.0},
    };
    for (const auto& c : cases) {
        const PlistValue parsed =
            PlistValue::fromXml(plist(QByteArray("<array><integer>") + c.text + "</integer></array>"));
        EXPECT_EQ(parsed.toArray()[0].toDouble(), c.value) << c.text;
    }
}

// A write gives back the number the file held, not another of the same 64 bits.
TEST(PlistValue, IntegersAreWrittenBackAsTheyWereRead) {
    for (const char* text : {"0", "-1", "9223372036854775807", "9223372036854775808", "18446744073709551615",
                             "-9223372036854775808"}) {
        const QByteArray integer = QByteArray("<integer>") + text + "</integer>";
        const QByteArray written = PlistValue::fromXml(plist("<array>" + integer + "</array>")).toXml();
        EXPECT_TRUE(written.contains(integer)) << text << ": " << written.toStdString();
    }
    EXPECT_TRUE(PlistValue(std::int64_t(-1)).toXml().contains("<integer>-1</integer>"));
    EXPECT_TRUE(PlistValue(PlistValue::Integer{~0ull, true}).toXml().contains("18446744073709551615"));
}

// Other readers read these as 8 or 10, 16, 5 or a number past 64 bits: the list is read, and the integer is
// refused where it is used, never read as another number.
TEST(PlistValue, IntegersThatAreNotDecimalWithin64BitsAreRefused) {
    for (const char* text :
         {"010", "0x10", "0x10 ", "-9223372036854775809", "18446744073709551616", "+5", "-01", "\n010"}) {
        const QByteArray xml =
            plist(QByteArray("<array><integer>") + text + "</integer><integer>7</integer></array>");
        const PlistValue parsed = PlistValue::fromXml(xml);
        const PlistValue& refused = parsed.toArray()[0];
        EXPECT_EQ(refused.kind(), PlistValue::Kind::integer) << text;
        EXPECT_THROW(refused.toInteger(), PlistError) << text;
        EXPECT_THROW(refused.toInt64(), PlistError) << text;
        EXPECT_THROW(refused.toUInt64(), PlistError) << text;
        EXPECT_THROW(parsed.toXml(), PlistError) << text;
        EXPECT_EQ(parsed.toArray()[1].toInt64(), 7) << text << ": the next integer keeps its own text";
    }
    const PlistValue hexadecimal = PlistValue::fromXml(plist("<array><integer>0x10</integer></array>"));
    EXPECT_THROW(hexadecimal.toArray()[0].toDouble(), PlistError);
    try {
        hexadecimal.toArray()[0].toInt64();
    } catch (const PlistError& error) {
        EXPECT_STREQ(error.what(), "\"0x10\" is not a decimal integer within 64 bits");
        EXPECT_EQ(hexadecimal.toArray()[0].position().line, 2u);
        EXPECT_EQ(hexadecimal.toArray()[0].position().column, 29u);
    }
    // What no reader reads as an integer fails the list where it stands.
    for (const char* text : {"abc", "1e400", "", "-", " 0x10 ", "0x 10", "2 50", "&#160;5", " ", "&#32;"}) {
        try {
            PlistValue::fromXml(
                plist(QByteArray("<dict><key>k</key><integer>") + text + "</integer></dict>"));
            ADD_FAILURE() << text << " was read";
        } catch (const PlistError& error) {
            EXPECT_TRUE(QByteArray(error.what())
                            .contains("is not an integer (line 2, column 40, in <integer> "
                                      "under the key \"k\")"))
                << error.what();
        }
    }
    // A key given twice keeps its last value; every other integer is judged where it is read.
    const QByteArray twice = "<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer>";
    const PlistValue replaced =
        PlistValue::fromXml(plist(twice + "<key>b</key><integer>0x10</integer></dict>"));
    EXPECT_EQ(replaced.toDict().find("a")->toInt64(), 2);
    EXPECT_THROW(replaced.toDict().find("b")->toInt64(), PlistError);
}

// The value that a key given again replaced is read by no one, yet judged as any value is: one that holds
// no value of its kind fails the list, with the element and its key named.
TEST(PlistValue, AReplacedValueIsJudgedWithItsKeyNamed) {
    for (const QByteArray& first :
         {QByteArray("<integer>0x10</integer>"), QByteArray("<integer/>"), QByteArray("<real>abc</real>"),
          QByteArray("<array><true>x</true></array>"), QByteArray("<array><integer>010</integer></array>")}) {
        try {
            PlistValue::fromXml(
                plist("<dict><key>a</key>" + first + "<key>a</key><integer>2</integer></dict>"));
            ADD_FAILURE() << first.constData() << " was read";
        } catch (const PlistError& error) {
            const QByteArray said(error.what());
            EXPECT_TRUE(said.contains(" under the key \"a\")") || said.contains(" under the key \"a[0]\")"))
                << error.what();
        }
    }
    try {
        PlistValue::fromXml(
            plist("<dict><key>a</key><integer>0x10</integer><key>a</key><integer>2</integer></dict>"));
    } catch (const PlistError& error) {
        EXPECT_STREQ(error.what(),
                     "The property list cannot be read: <integer>0x10</integer> is not a decimal "
                     "integer within 64 bits (line 2, column 40, in <integer> under the key \"a\"), "
                     "and its key is given again.");
    }
}

// Blanks around a value are read alike for every kind, written as themselves, as character references or in
// a CDATA section, as an XML reader reads them; so is any character written as a reference.
TEST(PlistValue, BlanksAroundAValueAreReadAlikeForEveryKind) {
    const ReadAs read[] = {
        {"<integer> 250</integer>", PlistValue::Kind::integer, 250},
        {"<integer>\n\t250\n</integer>", PlistValue::Kind::integer, 250},
        {"<integer><![CDATA[ 250 ]]></integer>", PlistValue::Kind::integer, 250},
        {"<integer>&#32;250&#x20;</integer>", PlistValue::Kind::integer, 250},
        {"<integer>&#9;-250&#10;</integer>", PlistValue::Kind::integer, -250},
        {"<integer>&#52;</integer>", PlistValue::Kind::integer, 4},
        {"<real> 3.5 </real>", PlistValue::Kind::real, 3.5},
        {"<real>\n\t3.5\n</real>", PlistValue::Kind::real, 3.5},
        {"<real><![CDATA[ 3.5 ]]></real>", PlistValue::Kind::real, 3.5},
        {"<real>&#32;3.5&#x20;</real>", PlistValue::Kind::real, 3.5},
        {"<real>1&#46;5</real>", PlistValue::Kind::real, 1.5},
        {"<true> </true>", PlistValue::Kind::boolean, 1},
        {"<true>&#32;</true>", PlistValue::Kind::boolean, 1},
        {"<true><![CDATA[ ]]></true>", PlistValue::Kind::boolean, 1},
        {"<false>&#10;&#9;</false>", PlistValue::Kind::boolean, 0},
    };
    for (const ReadAs& c : read) {
        const PlistValue parsed = expectRead(c);
        if (c.kind == PlistValue::Kind::integer)
            EXPECT_TRUE(parsed.toXml().contains("<integer>" + QByteArray::number(c.number) + "</integer>"))
                << c.element;
    }
    for (const char* element : {"<real>&#32;</real>", "<real> abc </real>", "<real>3.5&#160;</real>",
                                "<true>&#65;</true>", "<false> x </false>"})
        EXPECT_THROW(PlistValue::fromXml(plist(QByteArray("<dict><key>k</key>") + element + "</dict>")),
                     PlistError)
            << element;
}

// A document type may hold brackets and quotes wherever XML allows them: no element after it escapes the
// checks, and none is refused for them.
TEST(PlistValue, TheDocumentTypeHidesNoElementAndFailsNone) {
    const QByteArray doctypes[] = {
        R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "PropertyList-1.0.dtd[">)",
        R"(<!DOCTYPE plist SYSTEM 'Property"List[.dtd'>)",
        R"(<!DOCTYPE plist [ <?pi 'a]>b' ?> <!-- " ]> --> ] >)",
    };
    for (const QByteArray& doctype : doctypes) {
        const auto document = [&doctype](const QByteArray& value) {
            return "<?xml version=\"1.0\"?>\n" + doctype +
                   "\n<plist version=\"1.0\"><dict><key>spotlightDiameter</key>" + value +
                   "</dict></plist>\n<!-- end ] -->";
        };
        const PlistValue read = PlistValue::fromXml(document("<integer>250</integer>"));
        EXPECT_EQ(read.toDict().find("spotlightDiameter")->toInt64(), 250) << doctype.constData();
        const PlistValue refused = PlistValue::fromXml(document("<integer>0x10</integer>"));
        EXPECT_THROW(refused.toDict().find("spotlightDiameter")->toInt64(), PlistError)
            << doctype.constData();
        EXPECT_THROW(refused.toXml(), PlistError) << doctype.constData() << ": never written as 0";
        for (const char* real : {"<real>abc</real>", "<real>1&undeclared;</real>", "<integer></integer>"})
            EXPECT_THROW(PlistValue::fromXml(document(real)), PlistError) << doctype.constData() << real;
    }
}

// libplist reads an <integer> with no text as 0; it holds no number, and no reader reads the list.
TEST(PlistValue, AnIntegerThatHoldsNothingIsRefusedNeverReadAs0) {
    for (const char* element : {"<integer/>", "<integer />", "<integer\n/>", "<integer></integer>",
                                "<integer><!-- 5 --></integer>", "<integer><![CDATA[]]></integer>"}) {
        const QByteArray xml = plist(QByteArray("<array>") + element + "<integer>7</integer></array>");
        EXPECT_THROW(PlistValue::fromXml(xml), PlistError) << element;
    }
}

// Comments and CDATA sections inside an element are read as libplist reads them: a comment is left out,
// a CDATA section's text is the element's text. What is left is judged as any element's text is.
TEST(PlistValue, CommentsAndCdataInsideAnElementAreReadAsTheLibraryReadsThem) {
    const ReadAs read[] = {
        {"<real>3.5<!-- note --></real>", PlistValue::Kind::real, 3.5},
        {"<real><!-- note -->3.5</real>", PlistValue::Kind::real, 3.5},
        {"<real>3<!-- <real>x</real> -->.5</real>", PlistValue::Kind::real, 3.5},
        {"<real><![CDATA[3.5]]></real>", PlistValue::Kind::real, 3.5},
        {"<real>3<![CDATA[.5]]><!-- note --></real>", PlistValue::Kind::real, 3.5},
        {"<integer>250<!-- note --></integer>", PlistValue::Kind::integer, 250},
        {"<integer><!-- note -->250</integer>", PlistValue::Kind::integer, 250},
        {"<integer>2<!-- 0x10 -->50</integer>", PlistValue::Kind::integer, 250},
        {"<integer><![CDATA[-250]]></integer>", PlistValue::Kind::integer, -250},
        {"<true><!-- note --></true>", PlistValue::Kind::boolean, 1},
        {"<false><![CDATA[]]></false>", PlistValue::Kind::boolean, 0},
        {"<date>2026-12-15T10:56:06Z<!-- note --></date>", PlistValue::Kind::date, 0},
        {"<date><!-- note -->2026-12-15T10:56:06Z</date>", PlistValue::Kind::date, 0},
        {"<data>YWJj<!-- note --></data>", PlistValue::Kind::other, 0},
        {"<data><!-- note -->YW<![CDATA[Jj]]></data>", PlistValue::Kind::other, 0},
    };
    for (const ReadAs& c : read)
        expectRead(c);
    for (const char* element :
         {"<real><!-- 3.5 --></real>", "<real>3.5<![CDATA[x]]></real>", "<true><![CDATA[x]]></true>",
          "<date><!-- 2026-12-15T10:56:06Z --></date>", "<data>YWJj<![CDATA[!]]></data>"})
        EXPECT_THROW(PlistValue::fromXml(plist(QByteArray("<dict><key>k</key>") + element + "</dict>")),
                     PlistError)
            << element;
    const PlistValue hidden =
        PlistValue::fromXml(plist("<array><integer>0<!-- note -->x10</integer></array>"));
    EXPECT_THROW(hidden.toArray()[0].toInt64(), PlistError) << "text around a comment is judged as one";
}

// Every character of a string is kept, a byte-order mark at its start too.
TEST(PlistValue, AStringKeepsAByteOrderMarkItBeginsWith) {
    const PlistValue parsed = PlistValue::fromXml(plist("<dict><key>\xEF\xBB\xBFkey</key><string>\xEF\xBB\xBF"
                                                        "foo.desktop</string></dict>"));
    const PlistDict& dict = parsed.toDict();
    ASSERT_EQ(dict.items().size(), 1u);
    EXPECT_EQ(dict.items()[0].first, QStringLiteral("\uFEFFkey"));
    EXPECT_EQ(dict.items()[0].second.toString(), QStringLiteral("\uFEFFfoo.desktop"));
    const QByteArray written = parsed.toXml();
    EXPECT_TRUE(written.contains("<string>\xEF\xBB\xBF"
                                 "foo.desktop</string>"))
        << written.constData();
    const PlistValue again = PlistValue::fromXml(written);
    EXPECT_EQ(again.toDict().items()[0].second.toString(), QStringLiteral("\uFEFFfoo.desktop"));
}

// A comment, a CDATA section, a processing instruction or the document type may hold any text, tags included;
// none of it is an integer of the list.
TEST(PlistValue, MarkupThatHoldsNoElementsHidesNoIntegers) {
    for (const QByteArray& markup :
         {QByteArray("<!-- <integer>0x12C</integer> -->"), QByteArray("<!--<integer>-->"),
          QByteArray("<?note <integer>0x12C</integer> ?>"),
          QByteArray("<key>c</key><string><![CDATA[<integer>0x12C</integer>]]></string>")}) {
        const QByteArray xml = plist("<dict><key>a</key><integer>300</integer>" + markup +
                                     "<key>b</key><integer>-7</integer></dict>");
        const PlistValue parsed = PlistValue::fromXml(xml);
        EXPECT_EQ(parsed.toDict().find("a")->toInt64(), 300) << markup.constData();
        EXPECT_EQ(parsed.toDict().find("b")->toInt64(), -7) << markup.constData();
        EXPECT_NO_THROW(parsed.toXml()) << markup.constData();
    }
    const QByteArray doctype =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!-- <integer>1x</integer> --> ]>\n"
        "<plist version=\"1.0\"><array><integer>5</integer></array></plist>";
    const PlistValue declared = PlistValue::fromXml(doctype);
    EXPECT_EQ(declared.toArray()[0].toInt64(), 5);
    const PlistValue afterComment =
        PlistValue::fromXml(plist("<!-- x --><array><integer>0x12C</integer></array>"));
    EXPECT_THROW(afterComment.toArray()[0].toInt64(), PlistError)
        << "an integer after a comment is still judged";
}

// libplist reads these as 0, the first moment of 2001, no bytes or the element's own truth: each holds no
// value of its kind, and the list is refused with the element and its key.
TEST(PlistValue, ATypedElementThatHoldsNoValueOfItsKindIsRefused) {
    for (const char* element :
         {"<real>abc</real>", "<real></real>", "<real/>", "<real>1.5x</real>", "<real>1,5</real>",
          "<real>0x10</real>", "<real>1&#46;5x</real>", "<date>abc</date>", "<date></date>",
          "<date>2020-01-01</date>", "<date>2020-13-01T00:00:00Z</date>", "<data>!!!</data>",
          "<data>AAA</data>", "<true>no</true>", "<false>0</false>"}) {
        try {
            PlistValue::fromXml(plist(QByteArray("<dict><key>k</key>") + element + "</dict>"));
            ADD_FAILURE() << element << " was read";
        } catch (const PlistError& error) {
            EXPECT_TRUE(QByteArray(error.what()).contains(", in <")) << error.what();
            EXPECT_TRUE(QByteArray(error.what()).contains("under the key \"k\")")) << error.what();
        }
    }
    try {
        PlistValue::fromXml(plist("<array><real>\nabc</real></array>"));
    } catch (const PlistError& error) {
        EXPECT_STREQ(error.what(),
                     "The property list cannot be read: the text of <real>\\nabc</real> is not a real "
                     "number (line 2, column 29, in <real> at the item [0]).");
    }
    for (const char* element :
         {"<real> 1.5 </real>", "<real>-2e-3</real>", "<real>.5</real>", "<real>7</real>", "<real>nan</real>",
          "<real>+infinity</real>", "<real>-inf</real>", "<date>2026-12-15T10:56:06Z</date>", "<data></data>",
          "<data>\n\tYWJj\n\tZA==\n</data>", "<true/>", "<false></false>", "<true> </true>",
          "<string><![CDATA[<real>abc</real>]]></string>", "<!-- <date>abc</date> --><true/>"})
        EXPECT_NO_THROW(PlistValue::fromXml(plist(QByteArray("<dict><key>k</key>") + element + "</dict>")))
            << element;
}

// The settings are an XML list: a binary one is named as what it is, not by its first NUL byte.
TEST(PlistValue, ABinaryListIsRefusedAsOneWhereXmlIsRead) {
    const QByteArray binary = toBinaryPlist(plist("<dict><key>a</key><true/></dict>"));
    ASSERT_FALSE(binary.isEmpty());
    try {
        PlistValue::fromXml(binary);
        ADD_FAILURE() << "a binary list was read as XML";
    } catch (const PlistError& error) {
        EXPECT_STREQ(error.what(), "The data is a binary property list, not an XML property list.");
    }
    const PlistValue read = PlistValue::fromData(binary);
    EXPECT_TRUE(read.toDict().find("a")->toBool()) << "where either is read, it is";
}

// Some editors save a UTF-8 byte-order mark before the XML; one that XML does not allow there is refused.
TEST(PlistValue, AByteOrderMarkBeforeTheXmlIsReadAsXmlReadsIt) {
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray xml = plist("<dict><key>a</key><true/></dict>");
    EXPECT_EQ(PlistValue::fromXml(mark + xml).toXml(), PlistValue::fromXml(xml).toXml());
    const QString text = QChar(QChar::ByteOrderMark) + QString::fromUtf8(xml).replace("UTF-8", "UTF-16");
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(PlistValue::fromXml(utf16).toXml(), PlistValue::fromXml(xml).toXml());
    for (const QByteArray& refused : {mark, mark + mark + xml, mark + utf16, mark + " " + xml})
        EXPECT_THROW(PlistValue::fromXml(refused), PlistError) << refused.first(12).toHex().constData();
}

// A line end or blanks after a value, as an editor leaves them, read every kind as it reads without them; a
// date among them, which a pattern's end once let through to a parse that failed into the first moment of
// 2001.
TEST(PlistValue, ALineEndAfterAValueReadsItAsWithout) {
    const char* const texts[][2] = {{"date", "2005-06-07T08:09:10Z"},
                                    {"integer", "-42"},
                                    {"integer", "18446744073709551615"},
                                    {"real", "2.5e3"},
                                    {"real", "-inf"},
                                    {"data", "AAE="},
                                    {"true", ""},
                                    {"false", ""}};
    const char* const endings[] = {"\n", "\r\n", "\r", "&#13;", "&#13;&#10;", " \t", "\n\n  "};
    const auto read = [](const QByteArray& element) {
        const PlistValue root = PlistValue::fromXml(plist("<dict><key>k</key>" + element + "</dict>"));
        return root.toDict().items()[0].second;
    };
    for (const auto& [name, text] : texts) {
        const QByteArray open = QByteArray("<") + name + ">";
        const QByteArray close = QByteArray("</") + name + ">";
        const PlistValue bare = read(open + text + close);
        for (const char* ending : endings) {
            const QByteArray element = open + text + ending + close;
            const PlistValue value = read(element);
            ASSERT_EQ(value.kind(), bare.kind()) << element.constData();
            if (bare.kind() == PlistValue::Kind::date)
                EXPECT_EQ(value.toDate().seconds, 139824550.0) << element.constData();
            else if (bare.kind() == PlistValue::Kind::boolean)
                EXPECT_EQ(value.toBool(), bare.toBool()) << element.constData();
            else if (bare.kind() != PlistValue::Kind::other)
                EXPECT_EQ(value.toDouble(), bare.toDouble()) << element.constData();
        }
    }
    // What plistlib refuses, and what it reads but not as the date it says, is refused, never read as 2001.
    for (const char* text : {" 2005-06-07T08:09:10Z", "\n2005-06-07T08:09:10Z", "2005-06-07T08:09:10Zx",
                             "2005-06-07T08:09:10Z\nx", "2005-06-07T08:09:10\nZ", "2005-06-07T08:09:10.5Z",
                             "2005-06-07T24:00:00Z", "0000-01-01T00:00:00Z", "2005-06-07"})
        EXPECT_THROW(read(QByteArray("<date>") + text + "</date>"), PlistError) << text;
}

// An integer past 64 bits is read as a real where one is wanted, but not one past a real's range either.
TEST(PlistValue, AnIntegerPastARealsRangeIsNoReal) {
    const PlistValue large = PlistValue::fromXml(plist("<array><integer>18446744073709551616</integer>"
                                                       "<integer>1" +
                                                       QByteArray(400, '0') + "\n</integer></array>"));
    EXPECT_EQ(large.toArray()[0].toDouble(), 18446744073709551616.0);
    EXPECT_THROW(large.toArray()[1].toDouble(), PlistError);
}

// Dates are read as seconds from 2001, data as a value of no kind the settings use.
TEST(PlistValue, DatesAreReadAndDataIsOther) {
    const PlistValue value = PlistValue::fromXml(
        plist("<dict><key>d</key><date>2020-01-01T00:00:00Z</date><key>b</key><data>AAE=</data></dict>"));
    EXPECT_EQ(value.toDict().find("d")->toDate().seconds, 599529600.0);
    EXPECT_THROW(value.toDict().find("d")->toString(), PlistError);
    EXPECT_EQ(value.toDict().find("b")->kind(), PlistValue::Kind::other);
}

namespace {
// A binary property list of the given encoded objects, object 0 the root, with one-byte references.
QByteArray binaryPlist(const QList<QByteArray>& objects) {
    QByteArray data("bplist00");
    QList<int> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(int(data.size()));
        data += object;
    }
    const int tableOffset = int(data.size());
    for (int offset : offsets)
        data += char(offset >> 8) + QByteArray(1, char(offset & 0xFF));
    QByteArray trailer(32, '\0');
    trailer[6] = 2; // offset size
    trailer[7] = 1; // reference size
    trailer[15] = char(objects.size());
    trailer[30] = char(tableOffset >> 8);
    trailer[31] = char(tableOffset & 0xFF);
    return data + trailer;
}
// An array holding the given references.
QByteArray arrayOf(std::initializer_list<int> refs) {
    QByteArray object(1, char(0xA0 | refs.size()));
    for (int ref : refs)
        object += char(ref);
    return object;
}
} // namespace

TEST(PlistValue, ReadsBinaryPropertyLists) {
    PlistDict dict;
    dict.insert("count", std::int64_t(-7));
    dict.insert("time", 700000000.5);
    dict.insert("name", QStringLiteral("Tee é"));
    dict.insert("list", PlistArray{true, QStringLiteral("x")});
    const QByteArray xml = PlistValue(dict).toXml();
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    plist_free(node);
    const QByteArray binary(bytes, length);
    free(bytes);

    const PlistValue parsed = PlistValue::fromData(binary);
    const PlistDict& back = parsed.toDict();
    EXPECT_EQ(back.find("count")->toInt64(), -7);
    EXPECT_EQ(back.find("time")->toDouble(), 700000000.5);
    EXPECT_EQ(back.find("name")->toString(), QStringLiteral("Tee é"));
    EXPECT_EQ(back.find("list")->toArray().size(), 2u);
    const PlistValue fromXml = PlistValue::fromData(xml);
    EXPECT_EQ(fromXml.toDict().find("count")->toInt64(), -7) << "XML is still read";
}

TEST(PlistValue, RefusesBinaryListsThatExpandTooFarOrAreDamaged) {
    // Each array refers twice to the next one: 40 objects would expand to 2^40 nodes.
    QList<QByteArray> doubling;
    for (int i = 0; i < 40; ++i)
        doubling.append(arrayOf({i + 1, i + 1}));
    doubling.append(arrayOf({}));
    QList<QByteArray> deep;
    for (int i = 0; i < 100; ++i)
        deep.append(arrayOf({i + 1}));
    deep.append(arrayOf({}));
    const QByteArray sound = binaryPlist({arrayOf({1, 1}), arrayOf({})});
    QByteArray badReference = sound;
    badReference[9] = char(7);
    const QByteArray cases[] = {
        binaryPlist(doubling),
        binaryPlist(deep),
        binaryPlist({arrayOf({0})}), // refers to itself
        badReference,
        sound.left(sound.size() - 1),
        QByteArray("bplist00") + QByteArray(40, '\xFF'),
        binaryPlist({arrayOf({1}), QByteArray("\x62\x00\x41\x00\x00", 5)}), // UTF-16 "A" and NUL
    };
    for (const QByteArray& input : cases)
        EXPECT_THROW(PlistValue::fromData(input), PlistError) << input.toHex().left(60).constData();
    const PlistValue shared = PlistValue::fromData(sound);
    EXPECT_EQ(shared.toArray().size(), 2u) << "a shared object is fine in itself";
}

namespace {
// An array of count references to one object, with its count in an integer after the marker.
QByteArray arrayOfCopies(int count, int ref) {
    return QByteArray("\xAF\x10", 2) + char(count) + QByteArray(count, char(ref));
}
// An ASCII string of the given length, its length in a two-byte integer after the marker.
QByteArray longString(int length) {
    return QByteArray("\x5F\x11", 2) + char(length >> 8) + char(length & 0xFF) + QByteArray(length, 'x');
}
} // namespace

// What references expand to is bounded in bytes too: a few kilobytes could otherwise make libplist copy one
// string tens of thousands of times.
TEST(PlistValue, RefusesBinaryListsWhoseReferencesCopyTooManyBytes) {
    const QByteArray fanOut = binaryPlist({arrayOfCopies(255, 1), arrayOfCopies(255, 2), longString(4000)});
    EXPECT_LT(fanOut.size(), 4700);
    EXPECT_THROW(PlistValue::fromData(fanOut), PlistError) << "65,025 copies of 4,000 bytes";
    // 255 copies of one string: under 4 MiB in all is read, past it refused.
    const PlistValue under = PlistValue::fromData(binaryPlist({arrayOfCopies(255, 1), longString(16000)}));
    EXPECT_EQ(under.toArray().size(), 255u);
    EXPECT_EQ(under.toArray()[254].toString().size(), 16000);
    EXPECT_THROW(PlistValue::fromData(binaryPlist({arrayOfCopies(255, 1), longString(16500)})), PlistError);
}

namespace {
// A UTF-16 string of one character that takes three bytes in UTF-8, its length in a two-byte integer.
QByteArray wideString(int length) {
    return QByteArray("\x6F\x11", 2) + char(length >> 8) + char(length & 0xFF) +
           QByteArray("\x4E\x00", 2).repeated(length);
}
} // namespace

// libplist copies a UTF-16 string as UTF-8, up to three bytes a unit: the bound counts each copy so.
TEST(PlistValue, TheBoundCountsAUtf16StringAsTheUtf8ItIsCopiedAs) {
    // 255 copies of 5,482 units are 4,193,730 bytes of UTF-8; of 5,483 units, 4,194,495: past 4 MiB.
    const PlistValue under = PlistValue::fromData(binaryPlist({arrayOfCopies(255, 1), wideString(5482)}));
    EXPECT_EQ(under.toArray()[254].toString(), QString(5482, QChar(0x4E00)));
    EXPECT_THROW(PlistValue::fromData(binaryPlist({arrayOfCopies(255, 1), wideString(5483)})), PlistError);
}
