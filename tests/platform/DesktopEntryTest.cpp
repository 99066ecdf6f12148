/*
 * Feeds small desktop files held in memory to the parser and checks which fields come out and
 * which inputs yield no entry. The tests share one helper that fixes the id and path, so only the
 * contents vary between them.
 */
#include "platform/common/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

std::optional<DesktopEntry> parse(QByteArrayView contents) {
    return DesktopEntry::parse("app", "/x/app.desktop", contents);
}

TEST(DesktopEntry, ReadsTheApplicationFields) {
    // The first plain Name wins over the localized and repeated ones, and the action group's
    // Hidden must not leak into the entry.
    const auto entry = parse("# comment\n"
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name[de]=Rechner\n"
                             "Name=Calc\\sPro\\t\\\\x\\n\\r\\q\n"
                             "Icon = /opt/calc.png \n"
                             "StartupWMClass=calc-main\r\n"
                             "NoDisplay=true\n"
                             "Name=Second Name\n"
                             "[Desktop Action new]\n"
                             "Name=New Window\n"
                             "Hidden=true\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, "app");
    EXPECT_EQ(entry->path, "/x/app.desktop");
    // Known escapes are decoded, so \s becomes a space, while the unknown \q keeps its backslash.
    EXPECT_EQ(entry->name, "Calc Pro\t\\x\n\r\\q");
    EXPECT_EQ(entry->icon, "/opt/calc.png");
    EXPECT_EQ(entry->startupWMClass, "calc-main");
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden);
}

TEST(DesktopEntry, KeysOutsideTheMainGroupAreIgnored) {
    const auto entry =
        parse("[Other]\nName=Wrong\nType=Link\n[Desktop Entry]\nType=Application\nName=Right\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Right");
}

TEST(DesktopEntry, HiddenEntriesNeedNothingElse) {
    // Without Hidden=true, the absent Type and Name would each cause rejection.
    const auto entry = parse("[Desktop Entry]\nHidden=true\n");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->hidden);
}

TEST(DesktopEntry, RejectsWhatIsNotANamedApplication) {
    // Valid apart from its size: the padding alone reaches the limit and the 43 bytes before it
    // exceed it.
    const QByteArray oversized =
        "[Desktop Entry]\nType=Application\nName=Big\n#" + QByteArray(DesktopEntry::maxFileSize, 'x');
    // Values are case-sensitive: Hidden=True does not count as hidden, so the missing Type still
    // rejects that entry.
    const QByteArray cases[] = {
        "",
        "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n",
        "[Desktop Entry]\nName=No Type\n",
        "[Desktop Entry]\nType=Application\n",
        "[Desktop Entry]\nType=Application\nName=\n",
        "[Desktop Entry]\nType=Application\nName[de]=Nur Deutsch\n",
        "[Other]\nType=Application\nName=Elsewhere\n",
        "[Desktop Entry]\nType=application\nName=Lower\n",
        "[Desktop Entry]\nHidden=True\nName=Not hidden\n",
        QByteArray("\0\xff\xfe[Desktop\0 Entry]=\n=\\", 20),
        oversized,
    };
    for (const QByteArray& contents : cases)
        EXPECT_FALSE(parse(contents)) << contents.left(60).toStdString();
}

} // namespace
