#pragma once

#include <QString>

// Text measured as a reader sees it: one character per grapheme cluster, however many code units.
class UserCharacters {
public:
    static qsizetype count(const QString& text);
    // The first n characters; the whole text when it has no more.
    static QString prefix(const QString& text, qsizetype n);
};
