#include "platform/x11/Permissions.h"

#include "platform/dbus/SessionBus.h"
#include "platform/x11/XcbHandles.h"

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
    bool screenCaptureAllowed() override;
};

// Test-only: QUILLMERE_TEST_PERMISSIONS_FILE names a file that says "granted" or "denied" for both
// permissions, read at every check, so an end-to-end test can change the answer while the program runs.
// Anything but "granted" (a missing file too) denies. Screen capture stays the desktop's answer.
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

bool DesktopPermissions::accessibilityTrusted() {
    const SessionBus::Connection connection = SessionBus::connect();
    return connection && SessionBus::becomeMonitor(connection.get(), {notificationsRule});
}

// xcb hands errors back with the reply, so no Xlib error handler can end the process here.
bool DesktopPermissions::inputMonitoringGranted() {
    const XcbPtr connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get())) return false;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection.get(), &xcb_input_id);
    if (!input || !input->present) return false;
    const Reply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        connection.get(), xcb_input_xi_query_version(connection.get(), 2, 2), nullptr));
    return version && version->major_version >= 2;
}

bool DesktopPermissions::screenCaptureAllowed() {
    int screenNumber = 0;
    const XcbPtr connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get())) return false;
    const xcb_window_t root = rootWindow(connection.get(), screenNumber);
    if (root == XCB_NONE) return false;
    const auto cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, 1, 1, ~0u);
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(connection.get(), cookie, &error));
    free(error);
    return bool(image);
}
