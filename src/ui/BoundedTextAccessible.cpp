/*
 * Answers a screen reader's questions about a one-line field from Qt's text interface, except for
 * the word or sentence at an offset. For those, textAtOffset reads the whole text, turns the
 * special offsets into real ones, refuses what lies outside, and has itemAround search for the two
 * ends. A reader reaches all this through interface_cast, which gives this object in place of Qt's
 * text interface.
 */
#include "ui/BoundedTextAccessible.h"

#include <QRect>
#include <QTextBoundaryFinder>

namespace {
// The word or sentence around a place in the text, found as Qt finds it but never past either end.
QString itemAround(const QString& whole, int offset, QTextBoundaryFinder::BoundaryType type, int* startOffset,
                   int* endOffset) {
    // A boundary can also fall between two marks that belong to no word, so only starts and ends
    // of items count. In "a, b", offset 2 lies between the comma and the space: the search goes
    // back to 1 and on to 3, and the answer is the gap ", ".
    constexpr QTextBoundaryFinder::BoundaryReasons edges =
        QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder finder(type, whole);
    // At the end of the text, the item that ends there.
    finder.setPosition(offset == whole.size() ? offset - 1 : offset);
    // Position 0 ends the search even where no item starts there, as in a text that begins with a
    // space.
    while (finder.position() > 0 && !(finder.boundaryReasons() & edges))
        finder.toPreviousBoundary();
    *startOffset = int(finder.position());
    // The step comes before the tests, so the search leaves the edge it starts from. The size test
    // ends it at the end of the text; one more step would leave the position at -1 and spoil the
    // length. In "ab cd" with offset 5, the search starts at 4, goes back to 3 and on to 5, which
    // gives "cd".
    while (finder.toNextBoundary() >= 0 && finder.position() < whole.size() &&
           !(finder.boundaryReasons() & edges)) {
    }
    *endOffset = int(finder.position());
    return whole.mid(*startOffset, *endOffset - *startOffset);
}
} // namespace

// The base class takes over the interface, so qtText is valid only as long as the base keeps it.
// It is null if Qt's interface has no text interface.
BoundedTextAccessible::BoundedTextAccessible(QAccessibleInterface* qt)
    : BoundedChildrenAccessible(qt)
    , qtText(qt->textInterface()) {}

void* BoundedTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The result is an untyped pointer that the caller reads as a text interface, so the cast must
    // pick that base of the object, which lies at another address than the first. The methods
    // below use qtText unchecked, hence the test here.
    if (type == QAccessible::TextInterface && qtText) return static_cast<QAccessibleTextInterface*>(this);
    return BoundedChildrenAccessible::interface_cast(type);
}

void BoundedTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    qtText->selection(selectionIndex, startOffset, endOffset);
}

int BoundedTextAccessible::selectionCount() const {
    return qtText->selectionCount();
}

void BoundedTextAccessible::addSelection(int startOffset, int endOffset) {
    qtText->addSelection(startOffset, endOffset);
}

void BoundedTextAccessible::removeSelection(int selectionIndex) {
    qtText->removeSelection(selectionIndex);
}

void BoundedTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    qtText->setSelection(selectionIndex, startOffset, endOffset);
}

int BoundedTextAccessible::cursorPosition() const {
    return qtText->cursorPosition();
}

void BoundedTextAccessible::setCursorPosition(int position) {
    qtText->setCursorPosition(position);
}

QString BoundedTextAccessible::text(int startOffset, int endOffset) const {
    return qtText->text(startOffset, endOffset);
}

QString BoundedTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int* startOffset, int* endOffset) const {
    return qtText->textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString BoundedTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    return qtText->textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString BoundedTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    // Qt 6.4 loops for good on a word or sentence whose search runs off the text; other kinds answer.
    if (boundaryType != QAccessible::WordBoundary && boundaryType != QAccessible::SentenceBoundary)
        return qtText->textAtOffset(offset, boundaryType, startOffset, endOffset);
    const QString whole = qtText->text(0, qtText->characterCount());
    // As Qt's field reads them: -2 is the caret, -1 the end.
    if (offset == -2) offset = qtText->cursorPosition();
    if (offset == -1) offset = int(whole.size());
    // An offset equal to the size is allowed, as the caret can stand there. An empty text has no
    // item, and itemAround needs at least one character to start from.
    if (whole.isEmpty() || offset < 0 || offset > whole.size()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return itemAround(whole, offset,
                      boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                : QTextBoundaryFinder::Sentence,
                      startOffset, endOffset);
}

int BoundedTextAccessible::characterCount() const {
    return qtText->characterCount();
}

QRect BoundedTextAccessible::characterRect(int offset) const {
    return qtText->characterRect(offset);
}

int BoundedTextAccessible::offsetAtPoint(const QPoint& point) const {
    return qtText->offsetAtPoint(point);
}

void BoundedTextAccessible::scrollToSubstring(int startIndex, int endIndex) {
    qtText->scrollToSubstring(startIndex, endIndex);
}

QString BoundedTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    return qtText->attributes(offset, startOffset, endOffset);
}
