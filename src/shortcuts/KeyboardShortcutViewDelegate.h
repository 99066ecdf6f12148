#pragma once

#include <QtGlobal>

class KeyboardShortcutView;

// What the embedding code decides for a shortcut recording control. Answered on the main thread,
// without calling back into the control's recording operations.
class KeyboardShortcutViewDelegate {
public:
    virtual ~KeyboardShortcutViewDelegate() = default;
    // False refuses a recording that is about to start.
    virtual bool shortcutViewShouldBeginRecording(KeyboardShortcutView* view) = 0;
    // For every key press while recording; true makes it the shortcut. Replaces the control's own rule.
    virtual bool shortcutViewShouldRecord(KeyboardShortcutView* view, quint16 keyCode,
                                          quint64 modifierFlags) = 0;
    // At the end of every endRecording(), whether or not a recording was under way.
    virtual void shortcutViewDidEndRecording(KeyboardShortcutView* view) = 0;
};
