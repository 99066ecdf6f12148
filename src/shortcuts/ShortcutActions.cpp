/*
 * Holds one process-wide, unowned pointer, null until install(); the latest call wins.
 */
#include "shortcuts/ShortcutActions.h"

namespace {
ShortcutActions* current = nullptr;
} // namespace

ShortcutActions* ShortcutActions::installed() {
    return current;
}

void ShortcutActions::install(ShortcutActions* actions) {
    current = actions;
}
