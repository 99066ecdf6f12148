#pragma once

#include <QString>

// Short event sounds of the desktop's sound theme. A sound the theme lacks, or no sound server at all,
// is silence, never an error.
class Sound {
public:
    // eventID: a sound theme event name such as "complete".
    static void play(const QString& eventID);
};
