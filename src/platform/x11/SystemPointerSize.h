#pragma once

#include <memory>

struct PointerSizeReading {
    enum class Kind { size, missing, unreadable };
    Kind kind;
    double factor = 1.0;
};

// The pointer size the desktop asks for, as a factor of the 24-pixel default.
class SystemPointerSize {
public:
    virtual ~SystemPointerSize() = default;
    virtual PointerSizeReading read() = 0;

    // Reads XCURSOR_SIZE, then the Xcursor.size X resource.
    static std::unique_ptr<SystemPointerSize> create();
};
