#pragma once

#include <QByteArrayView>
#include <QString>

// What a top-level window says about the application that owns it.
struct WindowIdentity {
    // D-Bus names are at most 255 bytes; a terminating NUL may follow.
    static constexpr qsizetype maxApplicationIdBytes = 256;
    // Far beyond any real program and class name; longer values are not trusted at all.
    static constexpr qsizetype maxClassBytes = 1024;

    QString gtkApplicationId;
    QString instanceName;
    QString className;

    // From the raw _GTK_APPLICATION_ID and WM_CLASS values (WM_CLASS: instance NUL class NUL).
    static WindowIdentity fromProperties(QByteArrayView gtkApplicationId, QByteArrayView wmClass);
    bool operator==(const WindowIdentity&) const = default;
};
