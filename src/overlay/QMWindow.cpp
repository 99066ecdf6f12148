#include "overlay/QMWindow.h"

#include "platform/Log.h"
#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"

QMWindow::QMWindow(Qt::WindowFlags flags)
    : QWidget(nullptr,
              flags | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    applySharingType();
    screenshotsObserver = NotificationCenter::defaultCenter().observe(
        NotificationNames::hideFromScreenshotsChanged, [this] { applySharingType(); });
}

void QMWindow::applySharingType() {
    if (!AppConfig::shared().loadSettings().hideFromScreenshots.value_or(false)) return;
    static bool told = false;
    if (std::exchange(told, true)) return;
    Log(Log::appSubsystem(), QStringLiteral("QMWindow"))
        .info(QStringLiteral(
            "Keeping windows out of screenshots is not available on X11; windows stay capturable"));
}
