#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

// One of Track Apps' three panels: a caption over a sky-blue scene that plays its animation once, when
// it is first told to play, and then keeps its last picture. It reports the end of its animation once.
class TrackAppsPanel : public QWidget {
    Q_OBJECT
public:
    TrackAppsPanel(const QString& caption, QWidget* parent);

    // A change to true plays the animation, the first time only.
    void setPlaying(bool playing);
    bool isPlaying() const { return playing; }
    bool hasPlayed() const { return played; }
    // The panel as a whole fades in when it is revealed.
    void setRevealOpacity(double opacity);
    double revealOpacity() const { return reveal; }
    // Where the scene lies in the panel.
    QRectF sceneRect() const;

    std::function<void()> onComplete;

protected:
    virtual void play() = 0;
    // Stops what is pending, when the panel leaves the screen.
    virtual void stop() = 0;
    virtual void paintScene(QPainter& painter, const QRectF& scene) const = 0;
    virtual bool clipsScene() const { return true; }
    void complete();

    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString caption;
    bool playing = false;
    bool played = false;
    double reveal = 1;
};
