#include "platform/x11/WindowIdentity.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const WindowIdentity& identity, std::ostream* out) {
    *out << '{' << qPrintable(identity.gtkApplicationId) << " | " << qPrintable(identity.instanceName)
         << " | " << qPrintable(identity.className) << '}';
}

namespace {

struct Case {
    QByteArray gtkApplicationId;
    QByteArray wmClass;
    WindowIdentity expected;
};

TEST(WindowIdentity, ReadsRawPropertyValues) {
    using namespace Qt::Literals::StringLiterals;
    const QByteArray longestId(WindowIdentity::maxApplicationIdBytes, 'a');
    const QByteArray longestClass = QByteArray(WindowIdentity::maxClassBytes - 3, 'c') + "\0C\0"_ba;
    const Case cases[] = {
        {"", "testapp\0TestApp\0"_ba, {"", "testapp", "TestApp"}},
        {"", "testapp\0TestApp"_ba, {"", "testapp", "TestApp"}},
        {"", "testapp\0"_ba, {"", "testapp", ""}},
        {"", "testapp"_ba, {"", "testapp", ""}},
        {"", "a\0B\0extra\0"_ba, {"", "a", "B"}},
        {"", "\0OnlyClass\0"_ba, {"", "", "OnlyClass"}},
        {"org.example.App\0"_ba, "", {"org.example.App", "", ""}},
        {"org.example.App\0junk"_ba, "", {"org.example.App", "", ""}},
        {longestId, "", {QString::fromLatin1(longestId), "", ""}},
        {longestId + "a", "i\0C\0"_ba, {"", "i", "C"}},
        {"", longestClass, {"", QString::fromLatin1(longestClass.first(longestClass.size() - 3)), "C"}},
        {"org.example.App", longestClass + "x", {"org.example.App", "", ""}},
        {"", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowIdentity::fromProperties(c.gtkApplicationId, c.wmClass), c.expected)
            << c.gtkApplicationId.left(40).toStdString() << " / " << c.wmClass.left(40).toStdString();
}

} // namespace
