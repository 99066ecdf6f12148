#pragma once

#include "settings/ClockFontOption.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

// The Clock pane's preview: a card with the clock as it will look beside the pointer, or, while no clock
// shows, the clock symbol above "Clock disabled".
class ClockPreviewText : public QWidget {
    Q_OBJECT
public:
    // How the text is outlined: stroked as beside the pointer, or, in setup's Clock step, with the older
    // glow or the current outline of the pointer items.
    enum class Outline { stroke, legacyGlow, pointerStyle };
    struct Clock {
        QString text;
        ClockFontOption fontOption;
        double fontSize = 40;
        QColor textColor = Qt::black;
        QColor outlineColor = Qt::white;
        Outline outline = Outline::stroke;
        bool operator==(const Clock&) const = default;
    };

    static const QString placeholder;

    explicit ClockPreviewText(QWidget* parent = nullptr);

    const std::optional<Clock>& clock() const { return shown; }
    // None shows the placeholder.
    void setClock(const std::optional<Clock>& clock);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPlaceholder(QPainter& painter) const;
    void paintBordered(QPainter& painter, const QRectF& line) const;

    std::optional<Clock> shown;
};
