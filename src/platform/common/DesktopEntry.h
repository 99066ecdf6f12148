#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// The fields of an XDG desktop entry that identify an installed application.
struct DesktopEntry {
    // Larger files are not desktop entries anyone wrote by hand or by a packager.
    static constexpr qsizetype maxFileSize = 256 * 1024;

    QString id;
    QString name;
    QString icon;
    QString startupWMClass;
    QString path;
    bool hidden = false;
    bool noDisplay = false;
    QString comment;

    // An application entry, or a Hidden=true entry of any kind (those only shadow others);
    // nothing for other types, entries without a name and oversized contents.
    static std::optional<DesktopEntry> parse(const QString& id, const QString& path, QByteArrayView contents);
};
