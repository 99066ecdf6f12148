#pragma once

#include "platform/x11/SystemPointerSize.h"

// The desktop's pointer size setting: what the test's reading holds at each read, or no setting at all.
class FakePointerSize : public SystemPointerSize {
public:
    explicit FakePointerSize(const PointerSizeReading* reading = nullptr)
        : reading(reading) {}
    PointerSizeReading read() override {
        return reading ? *reading : PointerSizeReading{PointerSizeReading::Kind::missing};
    }

private:
    const PointerSizeReading* reading;
};
