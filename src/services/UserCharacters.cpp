/*
 * Counts and cuts text at grapheme boundaries, so a letter and its combining accent stay together.
 */
#include "services/UserCharacters.h"

#include <QTextBoundaryFinder>

qsizetype UserCharacters::count(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1)
        ++characters;
    return characters;
}

QString UserCharacters::prefix(const QString& text, qsizetype n) {
    if (n <= 0) return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1) {
        // The boundary position is an index in code units, which is what left takes.
        if (++characters == n) return text.left(finder.position());
    }
    return text;
}
