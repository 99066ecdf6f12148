#include "feedback/BoundedTextEdit.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

BoundedTextEdit::BoundedTextEdit(qsizetype maximumLength, QWidget* parent)
    : QPlainTextEdit(parent)
    , limit(maximumLength) {
    connect(document(), &QTextDocument::contentsChange, this, &BoundedTextEdit::noteChange);
    connect(this, &QPlainTextEdit::textChanged, this, &BoundedTextEdit::cutExcess);
}

QString BoundedTextEdit::fittingPrefix(const QString& text, qsizetype length) {
    if (text.size() <= length) return text;
    if (length <= 0) return {};
    // Whether a character starts at `length` depends on what comes before it and on the one character there.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.left(length + 1));
    finder.setPosition(length);
    if (!finder.isAtBoundary()) finder.toPreviousBoundary();
    return text.left(std::max<qsizetype>(finder.position(), 0));
}

qsizetype BoundedTextEdit::length() const {
    // The document counts the paragraph separator after its last block.
    return document()->characterCount() - 1;
}

void BoundedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
    const QString text = source->text();
    const qsizetype room = limit - (length() - textCursor().selectedText().size());
    const QString fitting = fittingPrefix(text, room);
    if (fitting.size() < text.size()) {
        // The rest of the data (rich text, images) is not ours to keep: only the cut text goes in.
        QMimeData cut;
        cut.setText(fitting);
        QPlainTextEdit::insertFromMimeData(&cut);
        emit truncated();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void BoundedTextEdit::noteChange(int position, int, int added) {
    changeEnd = position + added;
}

// Cuts what passes the limit from the end of the latest change, so that the text around it stays.
void BoundedTextEdit::cutExcess() {
    const qsizetype excess = length() - limit;
    if (cutting || excess <= 0) return;
    cutting = true;
    const int end = std::min<int>(changeEnd, int(length()));
    const QString before = document()->toPlainText().left(end);
    const qsizetype start = fittingPrefix(before, before.size() - excess).size();
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cutting = false;
    emit truncated();
}
