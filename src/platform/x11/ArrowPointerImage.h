#pragma once

#include <QSize>

// The pixel size of the desktop's arrow pointer, as the cursor theme draws it at the current pointer size.
class ArrowPointerImage {
public:
    // The theme's "left_ptr" image; a square of the pointer size when the theme has none.
    static QSize size();
};
