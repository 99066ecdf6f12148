#pragma once

#include "ui/BoundedChildrenAccessible.h"

// Qt's own interface for a one-line text field, answering the word or the sentence at an offset where Qt
// 6.4 never answers: its search for the item's ends runs off the text (at the end of the text, where the
// caret stands after typing, or at the start before a space) and then loops for good. Everything else is
// Qt's answer.
class BoundedTextAccessible : public BoundedChildrenAccessible, public QAccessibleTextInterface {
public:
    // Takes over `qt`, the interface Qt made for the field.
    explicit BoundedTextAccessible(QAccessibleInterface* qt);

    using BoundedChildrenAccessible::text;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    // Qt's text interface of the field, owned with Qt's interface.
    QAccessibleTextInterface* const qtText;
};
