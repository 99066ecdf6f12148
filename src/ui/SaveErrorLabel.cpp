#include "ui/SaveErrorLabel.h"

#include "settings/AppConfig.h"
#include "settings/NotificationNames.h"
#include "ui/ScrolledIntoView.h"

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

void SaveErrorLabel::setOwnFailure(std::optional<QString> reason) {
    ownFailure = std::move(reason);
    follow();
}

void SaveErrorLabel::follow() {
    QStringList reasons;
    if (const AppConfig::WriteError& reason = AppConfig::shared().unsavedReason()) reasons << *reason;
    if (ownFailure) reasons << *ownFailure;
    setText(reasons.isEmpty() ? QString()
                              : QStringLiteral("Your choice could not be saved: ") + reasons.join(u' '));
    const bool appearing = isHidden() && !reasons.isEmpty();
    setVisible(!reasons.isEmpty());
    // Below the controls of a pane that scrolls (a short screen), the message would appear out of sight.
    if (appearing) ScrolledIntoView::bring(this);
}
