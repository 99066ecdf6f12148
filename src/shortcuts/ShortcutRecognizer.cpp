/*
 * Routes a shortcut's press and release notifications to a recognizer for as long as the returned
 * binding lives.
 */
#include "shortcuts/ShortcutRecognizer.h"

#include "shortcuts/CGSKeyboardShortcut.h"

std::unique_ptr<ShortcutBinding> ShortcutRecognizer::observeShortcut(const CGSKeyboardShortcut& shortcut) {
    auto& center = NotificationCenter::defaultCenter();
    auto binding = std::make_unique<ShortcutBinding>();
    // The recognizer must already be owned by a shared_ptr. Both callbacks hold a copy, so it
    // outlives the caller's pointer while subscribed.
    std::shared_ptr<ShortcutRecognizer> self = shared_from_this();
    binding->observers.push_back(center.observe(
        CGSKeyboardShortcut::pressedNotification, [self] { self->keyDown(); }, &shortcut));
    binding->observers.push_back(center.observe(
        CGSKeyboardShortcut::releasedNotification, [self] { self->keyUp(); }, &shortcut));
    return binding;
}
