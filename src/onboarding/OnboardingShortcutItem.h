#pragma once

#include "settings/Enumerations.h"
#include "ui/Look.h"
#include "ui/SymbolIcon.h"

#include <QWidget>
#include <optional>

class KeyboardShortcutView;
class ShortcutRefusalWarning;

// One row of the Shortcuts step: an icon, the command's name and what it does, and the General pane's
// recorder of its stored shortcut, which saves each recording at once, with the pane's warning under them
// while the hot key is refused. A row for a preview shows "Click to record" instead, which does nothing.
class OnboardingShortcutItem : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString label;
        QString description;
        KeyboardShortcutID shortcutID;
        // None: the screen-and-pointer picture, or a plain dot when useCustomIcon is false as well.
        std::optional<SymbolIcon::Symbol> iconName;
        Look::PaletteColour iconColor;
        int iconSize = 24;
        bool useCustomIcon = false;
    };

    static constexpr int iconFrame = 36, recorderWidth = 132, recorderHeight = 24;

    OnboardingShortcutItem(const Content& content, bool forPreview, QWidget* parent = nullptr);

    // Null for a preview.
    KeyboardShortcutView* recorder() const { return control; }
    ShortcutRefusalWarning* refusalWarning() const { return warning; }
    QWidget* icon() const { return iconView; }

private:
    QWidget* makeIcon(const Content& content);
    QWidget* makeRecorderArea(KeyboardShortcutID shortcutID, bool forPreview);

    QWidget* iconView = nullptr;
    KeyboardShortcutView* control = nullptr;
    ShortcutRefusalWarning* warning = nullptr;
};
