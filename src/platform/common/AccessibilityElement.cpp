#include "platform/common/AccessibilityElement.h"

// Out of line: Qt's equality traits cannot settle a defaulted comparison of a type that holds a list of
// itself.
bool AccessibilityElement::operator==(const AccessibilityElement& other) const {
    return role == other.role && identifier == other.identifier && title == other.title &&
           description == other.description && children == other.children;
}
