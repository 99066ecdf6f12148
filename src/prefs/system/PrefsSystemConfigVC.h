#pragma once

#include "windows/PresentedWindows.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

class PermissionRow;
class QLabel;

class QPushButton;

// The permissions panel: the two permissions with their state, help while one is missing, and in
// exclusive mode (alone in the popover by the tray icon) a close button, a check every 5 s and closing by
// itself once both are granted. Closing by hand while one is missing asks first. It asks the desktop for
// nothing. Its view is made when first asked for and belongs to whoever shows it.
class PrefsSystemConfigVC : public QObject, public PermissionsPanel {
    Q_OBJECT
public:
    PrefsSystemConfigVC();
    ~PrefsSystemConfigVC() override;

    static constexpr int refreshIntervalMs = 5000;
    static constexpr int minimumPreferredHeight = 380;
    static constexpr int extraHeight = 48;
    static const QString title, closeQuestion, closeQuestionDetail, continueConfiguring, configureLater;

    void setExclusive(bool exclusive) override;
    bool isExclusive() const { return exclusive; }
    QWidget* view() override;
    void requestClose() override { closeAction(); }

    void fixAccessibilityAction();
    void fixInputMonitoringAction();
    void moreInfoAction();
    void closeAction();
    void refreshPermissions();
    void updateAccessibilityStatus();
    void updateInputMonitoringStatus();
    void updatePreferredContentSize();
    // At least the width it has, and its fitted height with room below, never under 380.
    static QSize preferredContentSize(QSize fitting, QSize current);

    bool isRefreshing() const { return refreshTimer.isActive(); }
    QSize preferredSize() const { return preferred; }
    // The alert asking whether to close while a permission is missing, while it is up; null otherwise.
    QMessageBox* closeAlert() const { return alert && alert->isVisible() ? alert.data() : nullptr; }

    PermissionRow* accessibilityRow = nullptr;
    PermissionRow* inputMonitoringRow = nullptr;
    QLabel* moreInfoText = nullptr;
    QPushButton* moreInfoButton = nullptr;
    QPushButton* closeButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void viewDidLoad();
    void updateStatus(PermissionRow* row);
    void askBeforeClosing();
    void close();

    bool exclusive = false;
    QPointer<QWidget> root;
    QPointer<QMessageBox> alert;
    QTimer refreshTimer;
    QSize preferred;
};
