#pragma once

#include "platform/common/NotificationCenter.h"
#include "ui/TintedLabel.h"

#include <optional>

// Says under the controls of a pane or setup step that stores at once why a change is not in the settings
// file, scrolled into view as it appears; hidden while every change is stored. It follows the settings writes
// of every window, so a write that succeeds anywhere (which stores the earlier change too) clears it.
class SaveErrorLabel : public TintedLabel {
    Q_OBJECT
public:
    explicit SaveErrorLabel(QWidget* parent);

    // Also says why a write of the pane's own outside the settings file (the autostart entry) failed;
    // none once one succeeds.
    void setOwnFailure(std::optional<QString> reason);

private:
    void follow();
    NotificationCenter::Token watching;
    std::optional<QString> ownFailure;
};
