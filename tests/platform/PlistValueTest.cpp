#include "platform/PlistValue.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
QByteArray plist(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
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
    dict.insert("list", PlistArray{1.5, false});
    dict.insert("inner", inner);

    const QByteArray xml = PlistValue(dict).toXml();
    EXPECT_LT(xml.indexOf("zeta"), xml.indexOf("real")) << "keys keep insertion order";
    const PlistValue parsed = PlistValue::fromXml(xml);
    const PlistDict& back = parsed.toDict();
    EXPECT_TRUE(back.find("zeta")->toBool());
    EXPECT_EQ(back.find("real")->toDouble(), 52 / 255.0) << "reals round-trip exactly";
    EXPECT_EQ(back.find("text")->toString(), QStringLiteral("a<&>\"é"));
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
          QByteArray("{\"json\": true}"),
          plist(QByteArray("<dict><key>a</key><string>x\0y</string></dict>", 45))}) {
        EXPECT_THROW(PlistValue::fromXml(input), PlistError) << input.constData();
    }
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

TEST(PlistValue, UnsupportedKindsReadAsOther) {
    const PlistValue value =
        PlistValue::fromXml(plist("<dict><key>d</key><date>2020-01-01T00:00:00Z</date></dict>"));
    EXPECT_EQ(value.toDict().find("d")->kind(), PlistValue::Kind::other);
    EXPECT_THROW(value.toDict().find("d")->toString(), PlistError);
}
