#pragma once

#include <QLabel>

// The heading every setup step starts with: the system font at 24 points, bold.
QLabel* makeStepTitle(const QString& text, QWidget* parent);
// A wrapping paragraph in the system font at the given point size.
QLabel* makeStepText(const QString& text, int pointSize, QWidget* parent);
// A demonstration's paragraph: the design's 12 points on the desktop's font, 20 points in from either side
// and topMargin below what is above it.
QLabel* makeDemonstrationText(const QString& text, int topMargin, QWidget* parent);
