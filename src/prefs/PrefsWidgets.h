#pragma once

#include <QString>

class QFrame;
class QToolButton;
class QWidget;

// Pieces the settings panes share.
QFrame* divider(QWidget* parent);
// A question-mark button that exists for its tool tip; it takes no keyboard focus and does nothing.
QToolButton* helpButton(const QString& toolTip, QWidget* parent);
