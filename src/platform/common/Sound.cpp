/*
 * Plays theme sounds through whichever service is installed, by default one built on libcanberra.
 * Its context is made at the first sound played and shared by all later ones.
 */
#include "platform/common/Sound.h"

#include <canberra.h>

namespace {

// One context for the life of the program; none when libcanberra cannot make one.
ca_context* context() {
    static ca_context* shared = [] {
        ca_context* made = nullptr;
        // A failure is kept too: the static stays null, so later sounds are skipped without
        // another try.
        if (ca_context_create(&made) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Quillmere", CA_PROP_APPLICATION_ID,
                                "quillmere", nullptr);
        return made;
    }();
    return shared;
}

class CanberraSound : public Sound::Service {
public:
    void play(const QString& eventID) override;
};

Sound::Service* installedSound = nullptr;

} // namespace

void Sound::play(const QString& eventID) {
    shared().play(eventID);
}

Sound::Service& Sound::shared() {
    static CanberraSound sound;
    return installedSound ? *installedSound : sound;
}

void Sound::setShared(Service* service) {
    installedSound = service;
}

void CanberraSound::play(const QString& eventID) {
    // The result is ignored, so a sound that cannot play stays silent.
    if (ca_context* sounds = context())
        ca_context_play(sounds, 0, CA_PROP_EVENT_ID, eventID.toUtf8().constData(), nullptr);
}
