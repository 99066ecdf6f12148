#pragma once

#include "platform/x11/Pointer.h"

#include <QPoint>

// A pointer that stands where it was last warped to. Installed for its lifetime.
class FakePointer : public Pointer::Service {
public:
    explicit FakePointer(QPoint start = {})
        : position(start) {
        Pointer::setShared(this);
    }
    ~FakePointer() override { Pointer::setShared(nullptr); }
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;

    QPoint location() override { return position; }
    void warp(QPoint globalPoint) override { position = globalPoint; }

    QPoint position;
};
