#include "platform/LoginItem.h"

#include "platform/DesktopEntry.h"
#include "platform/SettingsFolder.h"

#include <QFile>

bool LoginItem::isEnabled() {
    const auto folder = SettingsFolder::path();
    if (!folder) return false;
    QFile file(*folder + QStringLiteral("/autostart/quillmere.desktop"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const auto entry = DesktopEntry::parse(QStringLiteral("quillmere"), file.fileName(),
                                           file.read(DesktopEntry::maxFileSize + 1));
    return entry && !entry->hidden;
}
