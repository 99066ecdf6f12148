#pragma once

#include <QWidget>

class QLineEdit;
class SymbolButton;

// A search field in a rounded box of the control background: a magnifying glass, the text, and a clear
// button while there is text. Its height never changes, whatever is typed or shown around it.
class SearchField : public QWidget {
    Q_OBJECT
public:
    SearchField(const QString& placeholder, qreal cornerRadius, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit; }
    SymbolButton* clearButton() const { return clear; }
    // Shows the text (nothing when it is already shown) without reporting an edit.
    void setText(const QString& text);

    static constexpr int glassSide = 14;

signals:
    // The user changed the text: typed it, cleared it with the button, or set it through a screen reader.
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showClearButton();

    qreal radius;
    // While setText shows a text, which is no edit.
    bool showing = false;
    QLineEdit* edit;
    SymbolButton* clear;
};
