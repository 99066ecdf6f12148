#pragma once

#include "platform/common/Sound.h"

#include <QStringList>

// Remembers the sound theme events it was asked to play. Installed for its lifetime.
class FakeSound : public Sound::Service {
public:
    FakeSound() { Sound::setShared(this); }
    ~FakeSound() override { Sound::setShared(nullptr); }
    FakeSound(const FakeSound&) = delete;
    FakeSound& operator=(const FakeSound&) = delete;

    void play(const QString& eventID) override { played.append(eventID); }

    QStringList played;
};
