#pragma once

#include <QLabel>

// The heading every setup step starts with: the design's 24 points, bold. Every setup text takes its
// design size on the desktop's own font (Look::relative), so texts the design gives one size match.
QLabel* makeStepTitle(const QString& text, QWidget* parent);
// A wrapping paragraph at the design's point size, on the desktop's font.
QLabel* makeStepText(const QString& text, int pointSize, QWidget* parent);
// A demonstration's paragraph: the design's 12 points on the desktop's font, 20 points in from either side
// and topMargin below what is above it.
QLabel* makeDemonstrationText(const QString& text, int topMargin, QWidget* parent);
