#pragma once

#include <QString>

class QLabel;
class QWidget;

// Small semibold text in the secondary colour, as section headers and counts beside them use.
QLabel* captionLabel(const QString& text, QWidget* parent);
