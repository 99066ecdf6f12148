/*
 * Ties a recording control to one field of the settings. The control starts with the stored
 * combination, and its coordinator, acting as delegate, writes the control's combination back when
 * a recording ends. Loading and saving use the same lookup, so both reach the same field.
 */
#include "prefs/general/GeneralKeyboardShortcutView.h"

#include "prefs/general/ShortcutFields.h"
#include "settings/AppConfig.h"
#include "shortcuts/KeyboardShortcutView.h"

GeneralKeyboardShortcutView::Coordinator::Coordinator(KeyboardShortcutID shortcutIdentifier,
                                                      FieldLookup field, QObject* parent)
    : QObject(parent)
    , shortcutIdentifier(shortcutIdentifier)
    , field(std::move(field)) {}

void GeneralKeyboardShortcutView::Coordinator::saveShortcut(KeyboardShortcutView* view) {
    const std::optional<KeyboardShortcutView::Shortcut> recorded = view->shortcut();
    // An empty control empties the field. Where the lookup finds no field for the identifier, the
    // settings stay as they were.
    AppConfig::shared().saveSettings([&](Settings& settings) {
        Settings::Shortcut* stored = field(settings, shortcutIdentifier);
        if (!stored) return;
        stored->reset();
        if (recorded)
            *stored = CGSKeyboardShortcutDefinition{static_cast<std::int64_t>(shortcutIdentifier),
                                                    recorded->keyCode, recorded->modifierFlags,
                                                    ShortcutAcquisitionPolicy::none};
    });
    if (onSaved) onSaved();
}

KeyboardShortcutView* GeneralKeyboardShortcutView::make(KeyboardShortcutID shortcutIdentifier,
                                                        QWidget* parent, FieldLookup field) {
    // Calling an empty std::function throws, so the default lookup takes its place.
    if (!field) field = shortcutField;
    auto* view = new KeyboardShortcutView(parent);
    auto* coordinator = new Coordinator(shortcutIdentifier, field, view);
    view->setDelegate(coordinator);
    // Not const only because the lookup takes a mutable reference; this copy is not saved.
    Settings settings = AppConfig::shared().loadSettings();
    if (const Settings::Shortcut* stored = field(settings, shortcutIdentifier); stored && *stored)
        view->setShortcut(KeyboardShortcutView::Shortcut{(*stored)->keyCode, (*stored)->modifierFlags});
    return view;
}

GeneralKeyboardShortcutView::Coordinator*
GeneralKeyboardShortcutView::coordinatorOf(KeyboardShortcutView* view) {
    // Null when the delegate is of another type.
    return dynamic_cast<Coordinator*>(view->delegate());
}
