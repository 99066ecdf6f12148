#pragma once

#include <QString>

// Short event sounds of the desktop's sound theme. A sound the theme lacks, or no sound server at all,
// is silence, never an error.
class Sound {
public:
    // eventID: a sound theme event name such as "complete".
    static void play(const QString& eventID);

    // What play() uses: libcanberra unless a test installed another.
    class Service {
    public:
        virtual ~Service() = default;
        virtual void play(const QString& eventID) = 0;
    };
    static Service& shared();
    // Replaces what shared() returns; the caller keeps ownership. nullptr restores libcanberra.
    static void setShared(Service* service);
};
