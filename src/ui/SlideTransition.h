#pragma once

#include "ui/Motion.h"

class QAbstractAnimation;
class QObject;
class QWidget;

// Replaces one view by another in the same place: the new one comes in from the trailing edge, fading
// in; the old one leaves towards the leading edge, fading out, and is deleted when it has gone. The
// same in both directions of travel.
class SlideTransition {
public:
    // Starts the change across width points; the animation returned deletes itself when it ends.
    static QAbstractAnimation* run(QWidget* incoming, QWidget* outgoing, int width,
                                   const Motion::Timing& timing, QObject* parent);
};
