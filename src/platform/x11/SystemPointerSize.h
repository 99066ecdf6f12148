#pragma once

#include <QObject>
#include <cmath>
#include <memory>

struct PointerSizeReading {
    enum class Kind { size, missing, unreadable };
    Kind kind;
    double factor = 1.0;
    bool operator==(const PointerSizeReading&) const = default;
    // The factor to draw with: 1, the normal size, when none was read.
    double scale() const { return kind == Kind::size && std::isfinite(factor) ? factor : 1.0; }
};

// The pointer size the desktop asks for, as a factor of the 24-pixel default.
class SystemPointerSize : public QObject {
    Q_OBJECT
public:
    virtual PointerSizeReading read() = 0;

    // Reads XCURSOR_SIZE, then the Xcursor.size X resource. Once something listens to changed(), it
    // watches the root window's resource database on a connection of its own.
    static std::unique_ptr<SystemPointerSize> create();

signals:
    // What read() gives is now different: the desktop changed its pointer size (xrdb, a settings daemon).
    void changed();
};
