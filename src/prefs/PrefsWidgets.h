#pragma once

#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// Pieces the settings panes share.
// A section header: small, semibold, in the secondary text colour.
QLabel* captionHeader(const QString& text, QWidget* parent);
QFrame* divider(QWidget* parent);
// A question-mark button that exists for its tool tip; it takes no keyboard focus and does nothing.
QToolButton* helpButton(const QString& toolTip, QWidget* parent);
