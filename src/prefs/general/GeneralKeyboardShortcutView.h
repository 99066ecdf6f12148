#pragma once

#include "settings/Enumerations.h"
#include "settings/Settings.h"
#include "shortcuts/KeyboardShortcutViewDelegate.h"

#include <QObject>
#include <functional>

class KeyboardShortcutView;
class QWidget;

// A recording control for one stored shortcut: it starts with the stored combination, lets the user record
// any combination and saves the control's combination each time a recording ends, which registers the
// global shortcuts anew.
class GeneralKeyboardShortcutView {
public:
    using FieldLookup = std::function<Settings::Shortcut*(Settings&, KeyboardShortcutID)>;

    // The control's delegate; owned by the control.
    class Coordinator : public QObject, public KeyboardShortcutViewDelegate {
    public:
        Coordinator(KeyboardShortcutID shortcutIdentifier, FieldLookup field, QObject* parent);
        bool shortcutViewShouldBeginRecording(KeyboardShortcutView*) override { return true; }
        bool shortcutViewShouldRecord(KeyboardShortcutView*, quint16, quint64) override { return true; }
        void shortcutViewDidEndRecording(KeyboardShortcutView* view) override { saveShortcut(view); }
        void saveShortcut(KeyboardShortcutView* view);

        const KeyboardShortcutID shortcutIdentifier;
        // Run after every save, once the settings are applied.
        std::function<void()> onSaved;

    private:
        FieldLookup field;
    };

    // The control with its coordinator, loaded from the stored settings (which fills in the defaults).
    static KeyboardShortcutView* make(KeyboardShortcutID shortcutIdentifier, QWidget* parent = nullptr,
                                      FieldLookup field = {});
    static Coordinator* coordinatorOf(KeyboardShortcutView* view);
};
