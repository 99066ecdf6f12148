#pragma once

#include <QPlainTextEdit>

// A plain text field that holds at most a given number of UTF-16 code units, never cutting a character
// in two: a paste or a drop is cut to what fits before it goes in, and whatever else would pass the limit
// (typing, an input method, a program setting the text) is cut back at once. Text layout costs grow
// faster than the length of a line, so an unbounded field lets one paste freeze the program.
class BoundedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BoundedTextEdit(qsizetype maximumLength, QWidget* parent = nullptr);

    qsizetype maximumLength() const { return limit; }
    // The longest start of the text that fits in length code units and ends between two characters.
    static QString fittingPrefix(const QString& text, qsizetype length);

signals:
    // Some of what was put in did not fit and was left out.
    void truncated();

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    void noteChange(int position, int removed, int added);
    void cutExcess();
    qsizetype length() const;

    const qsizetype limit;
    int changeEnd = 0;
    bool cutting = false;
};
