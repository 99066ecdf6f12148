#include "platform/common/LoginItem.h"

#include "common/TempEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(LoginItem, EnabledByAnAutostartEntryThatIsNotHidden) {
    TempEnv env;
    EXPECT_FALSE(LoginItem::isEnabled()) << "no entry";
    ASSERT_TRUE(QDir().mkpath(env.configHome() + "/autostart"));
    const std::pair<QByteArray, bool> cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Quillmere\nExec=quillmere\n", true},
        {"[Desktop Entry]\nType=Application\nName=Quillmere\nExec=quillmere\nHidden=true\n", false},
        {"not a desktop entry", false},
    };
    for (const auto& [contents, enabled] : cases) {
        QFile file(env.configHome() + "/autostart/quillmere.desktop");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        EXPECT_EQ(LoginItem::isEnabled(), enabled) << contents.constData();
    }
}
