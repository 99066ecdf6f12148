/*
 * Puts a line edit and a clear button in one row over a box and magnifying glass that it paints
 * itself. Changes of the text, from whatever source, come back through the line edit's
 * textChanged, which shows or hides the button. They go on to the owner as textEdited unless
 * setText has raised the flag showing.
 */
#include "ui/SearchField.h"

#include "ui/Look.h"
#include "ui/SymbolButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>

namespace {
constexpr int glassGap = 6;
}

SearchField::SearchField(const QString& placeholder, qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , radius(cornerRadius)
    , edit(new QLineEdit(this))
    , clear(new SymbolButton(SymbolIcon::Symbol::xmarkCircleFill, glassSide, this)) {
    const int padding = Look::fieldPadding;
    auto* row = new QHBoxLayout(this);
    // The glass is painted, not a child in the row, so the left margin keeps its place free: the
    // padding, 14 for the glass and a gap of 6.
    row->setContentsMargins(padding + glassSide + glassGap, padding, padding, padding);
    row->setSpacing(glassGap);
    edit->setFrame(false);
    edit->setPlaceholderText(placeholder);
    // The box is the field's ground; the line edit only holds the text.
    QPalette clearGround = edit->palette();
    clearGround.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(clearGround);
    row->addWidget(edit, 1);
    clear->setAccessibleName(tr("Clear search"));
    clear->setToolTip(tr("Clear search"));
    QSizePolicy keepPlace = clear->sizePolicy();
    // The hidden button still holds its place, so the text keeps its width when the button comes
    // and goes.
    keepPlace.setRetainSizeWhenHidden(true);
    clear->setSizePolicy(keepPlace);
    clear->hide();
    row->addWidget(clear);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusProxy(edit);

    // A screen reader sets the text as a whole (QLineEdit::setText), which QLineEdit does not report as
    // an edit; every change but our own setText is the user's.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        showClearButton();
        if (!showing) emit textEdited(text);
    });
    connect(clear, &SymbolButton::clicked, this, [this] {
        // This runs with showing false, so the click is reported as an edit to an empty text.
        edit->clear();
        edit->setFocus();
    });
}

void SearchField::setText(const QString& text) {
    const QScopedValueRollback<bool> ours(showing, true);
    // Setting an equal text again would still move the cursor to the end and drop the selection
    // and the undo history.
    if (edit->text() != text) edit->setText(text);
    showClearButton();
}

void SearchField::showClearButton() {
    clear->setVisible(!edit->text().isEmpty());
}

void SearchField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Look::fillRounded(painter, rect(), radius, Look::controlBackground(palette()));
    const QRectF glass(Look::fieldPadding, (height() - glassSide) / 2.0, glassSide, glassSide);
    SymbolIcon::draw(painter, SymbolIcon::Symbol::magnifyingGlass, glass, Look::secondary(palette()));
}
