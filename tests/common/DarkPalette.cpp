/*
 * Builds a fixed dark palette and swaps it in for the application's own for as long as a
 * ScopedDarkPalette lives.
 */
#include "common/DarkPalette.h"

#include <QApplication>
#include <utility>

QPalette adwaitaDarkPalette() {
    QPalette dark;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, 0x323232},
        {QPalette::WindowText, 0xf0f0f0},
        {QPalette::Base, 0x242424},
        {QPalette::AlternateBase, 0x2b2b2b},
        {QPalette::Text, 0xf0f0f0},
        {QPalette::Button, 0x323232},
        {QPalette::ButtonText, 0xf0f0f0},
        {QPalette::Light, 0x4b4b4b},
        {QPalette::Midlight, 0x2a2a2a},
        {QPalette::Mid, 0x262626},
        {QPalette::Dark, 0x212121},
        {QPalette::Shadow, 0x191919},
        {QPalette::Highlight, 0x308cc6},
        {QPalette::HighlightedText, 0xf0f0f0},
        {QPalette::PlaceholderText, QColor(0xf0, 0xf0, 0xf0, 128)}};
    // Setting a role without naming a group colours it for active, inactive and disabled widgets
    // alike.
    for (const auto& [role, colour] : roles)
        dark.setColor(role, colour);
    return dark;
}

ScopedDarkPalette::ScopedDarkPalette()
    : before(QApplication::palette()) {
    // The old palette is already saved by the initialiser above, which runs before this body.
    QApplication::setPalette(adwaitaDarkPalette());
}

ScopedDarkPalette::~ScopedDarkPalette() {
    QApplication::setPalette(before);
}
