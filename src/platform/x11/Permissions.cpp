#include "platform/x11/Permissions.h"

#include "platform/common/WaylandSession.h"
#include "platform/dbus/NotificationCentreObserver.h"
#include "platform/dbus/SessionBus.h"
#include "platform/x11/PointerConnection.h"

#include <QFile>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

constexpr const char* notificationsRule = "interface='org.freedesktop.Notifications'";

class DesktopPermissions : public Permissions::Service {
public:
    bool accessibilityTrusted() override;
    bool inputMonitoringGranted() override;
    bool inputMonitoringLimited() override { return WaylandSession::detected(); }
    bool screenCaptureAllowed() override;
};

// Test-only: QUILLMERE_TEST_PERMISSIONS_FILE names a file that says "granted" or "denied" for both
// permissions, read at every check, so an end-to-end test can change the answer while the program runs.
// Anything but "granted" (a missing file too) denies. Screen capture and the session's limit stay the
// desktop's answer.
class FilePermissions : public DesktopPermissions {
public:
    static QString path() { return qEnvironmentVariable("QUILLMERE_TEST_PERMISSIONS_FILE"); }
    bool accessibilityTrusted() override { return granted(); }
    bool inputMonitoringGranted() override { return granted(); }

private:
    static bool granted() {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) && file.read(64).trimmed() == "granted";
    }
};

Permissions::Service* installedPermissions = nullptr;

} // namespace

bool Permissions::accessibilityTrusted() {
    return shared().accessibilityTrusted();
}

bool Permissions::inputMonitoringGranted() {
    return shared().inputMonitoringGranted();
}

bool Permissions::inputMonitoringLimited() {
    return shared().inputMonitoringLimited();
}

bool Permissions::screenCaptureAllowed() {
    return shared().screenCaptureAllowed();
}

Permissions::Service& Permissions::shared() {
    static DesktopPermissions desktop;
    static FilePermissions testFile;
    if (installedPermissions) return *installedPermissions;
    return FilePermissions::path().isEmpty() ? static_cast<Permissions::Service&>(desktop) : testFile;
}

void Permissions::setShared(Service* service) {
    installedPermissions = service;
}

// The checks run every few seconds while a permission is shown: they ask on the connections the program
// holds and open one of their own only when there is none.
bool DesktopPermissions::accessibilityTrusted() {
    if (NotificationCentreObserver::monitorsBusAt(SessionBus::address())) return true;
    const SessionBus::Connection connection = SessionBus::connect();
    return connection && SessionBus::becomeMonitor(connection.get(), {notificationsRule});
}

// xcb hands errors back with the reply, so no Xlib error handler can end the process here.
bool DesktopPermissions::inputMonitoringGranted() {
    const auto connection = PointerConnection::acquire();
    if (!connection) return false;
    xcb_connection_t* x = connection->get();
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(x, &xcb_input_id);
    if (!input || !input->present) return false;
    // The version the input monitor announced; asking for it again changes nothing.
    const Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(x, xcb_input_xi_query_version(x, 2, 2), nullptr));
    connection->afterIo();
    return version && version->major_version >= 2;
}

bool DesktopPermissions::screenCaptureAllowed() {
    const auto connection = PointerConnection::acquire();
    if (!connection) return false;
    xcb_connection_t* x = connection->get();
    const auto cookie = xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, connection->root(), 0, 0, 1, 1, ~0u);
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(x, cookie, &error));
    free(error);
    connection->afterIo();
    return bool(image);
}
