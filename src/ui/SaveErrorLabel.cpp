#include "ui/SaveErrorLabel.h"

#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"

SaveErrorLabel::SaveErrorLabel(QWidget* parent)
    : TintedLabel(Look::red, parent)
    , watching(NotificationCenter::defaultCenter().observe(NotificationNames::unsavedSettingsDidChange,
                                                           [this] { follow(); })) {
    setFont(Look::caption(parent, QFont::Normal));
    setWordWrap(true);
    // Apart from the controls above it in panes that set no spacing.
    setContentsMargins(0, 4, 0, 0);
    follow();
}

void SaveErrorLabel::follow() {
    const AppConfig::WriteError& reason = AppConfig::shared().unsavedReason();
    setText(reason ? QStringLiteral("Your choice could not be saved: ") + *reason : QString());
    setVisible(reason.has_value());
}
