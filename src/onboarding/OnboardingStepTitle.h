#pragma once

#include <QLabel>

// The heading every setup step starts with: the system font at 24 points, bold.
QLabel* makeStepTitle(const QString& text, QWidget* parent);
// A wrapping paragraph in the system font at the given point size.
QLabel* makeStepText(const QString& text, int pointSize, QWidget* parent);
