/*
 * Leads the user to a settings page, or explains why there is none to visit. helpText() decides:
 * an address it has a text for opens a message box, any other is opened as a URL.
 */
#include "ui/SystemSettingsLink.h"

#include "platform/common/OwnEnvironment.h"
#include "ui/DialogPlacement.h"
#include "ui/PermissionStatus.h"

#include <QApplication>
#include <QMessageBox>
#include <QUrl>

namespace {
void showHelp(const QString& text, QWidget* over) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Permissions"), text,
                                QMessageBox::Ok, over ? over->window() : QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    box->setAccessibleName(box->windowTitle());
    // open() returns at once and nobody keeps the pointer, so the box deletes itself when it is
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    DialogPlacement::place(box, box->parentWidget());
    box->open();
}
} // namespace

QString SystemSettingsLink::helpText(const QString& address) {
    if (address == accessibility) {
        return QStringLiteral(
            "Quillmere reads notifications from your desktop's session bus. This works when "
            "Quillmere runs inside your desktop session with a D-Bus session bus that lets "
            "programs watch it; no switch needs to be turned on.");
    }
    if (address == inputMonitoring) {
        return QStringLiteral("Quillmere follows the pointer and the keyboard through X11 with the XInput 2 "
                              "extension; run it in an X11 session (Xorg). ") +
               PermissionStatus::limitedInput;
    }
    // Empty means there is nothing to explain, which open() takes as leave to treat the address as
    // a link.
    return {};
}

void SystemSettingsLink::open(const QString& address, QWidget* over) {
    if (const QString help = helpText(address); !help.isEmpty()) {
        showHelp(help, over);
        return;
    }
    const QUrl url(address, QUrl::StrictMode);
    // An address that strict parsing rejects, or one without a scheme such as "some/page", is
    // dropped without a message.
    if (url.isValid() && !url.scheme().isEmpty()) OwnEnvironment::openUrl(url);
}

void SystemSettingsLink::explainPermissions(QWidget* over) {
    showHelp(helpText(accessibility) + QStringLiteral("\n\n") + helpText(inputMonitoring), over);
}
