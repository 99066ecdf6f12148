#pragma once

#include <QAbstractAnimation>

struct SpotlightSettings;

// The scale of the spotlight's lens and rings over time: once from the opening scale up to the pulse's
// largest, then down to its smallest and back up again, without end. Its durations are on the shared time
// scale: at 0 the opening is over as it starts and the pulse stands at its largest scale. Tests step it
// with setCurrentTime().
class SpotlightPulse : public QAbstractAnimation {
    Q_OBJECT
public:
    struct Shape {
        double openingScale = 0.4;
        double maxScale = 1.0;
        double minScale = 0.2;
        int openingMs = 0;
        // One way, largest to smallest; a whole cycle takes twice as long.
        int pulseMs = 0;
    };

    explicit SpotlightPulse(QObject* parent = nullptr);

    // The shape the settings ask for, on the current time scale.
    static Shape shapeFor(const SpotlightSettings& settings);
    void setShape(const Shape& shape);
    const Shape& shape() const { return form; }

    double scaleAt(int milliseconds) const;
    double scale() const { return scaleAt(currentTime()); }
    // Endless while there is a pulse to run; 0 when nothing would move.
    int duration() const override;

signals:
    void scaleChanged(double scale);

protected:
    void updateCurrentTime(int currentTime) override;

private:
    Shape form;
};
