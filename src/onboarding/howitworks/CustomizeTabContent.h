#pragma once

#include "prefs/design/LayoutLivePreviewView.h"
#include "ui/AnimationTimer.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

// Customize: four example layouts of the items beside the pointer, each shown for a while before the
// next sweeps in over it from the right edge, round and round while the tab is on screen.
class CustomizeTabContent : public QWidget {
    Q_OBJECT
public:
    struct LayoutConfig {
        double offsetX;
        double offsetY;
        Orientation orientation;
        bool showClock;
        // A short name of the example; not drawn.
        QString label;
        Qt::Alignment alignment;
        PreviewBackground::Fill background;
        double iconScale;
        double clockScale;
        double opacity;
        double cursorOffsetX;
        double cursorOffsetY;
        bool operator==(const LayoutConfig&) const = default;
    };

    explicit CustomizeTabContent(bool legacyGlowEnabled, QWidget* parent = nullptr);

    static const QList<LayoutConfig>& configurations();
    int currentConfigIndex() const { return currentIndex; }
    int nextConfigIndex() const { return nextIndex; }
    double wipeProgress() const { return wipe; }
    // The two pictures: the example on show below, the one sweeping in above it.
    LayoutLivePreviewView* currentPreview;
    LayoutLivePreviewView* nextPreview;
    // What a picture of the example shows, with the clock's time taken now.
    LayoutLivePreviewView::Fields previewFields(const LayoutConfig& config) const;

    static constexpr int holdDuration = 3000;
    static constexpr int wipeDuration = 600;
    static constexpr double previewSize = 180;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startCycle();
    void stopCycle();
    void sweep();
    void settle();
    void setWipeProgress(double progress);
    void showExamples();

    bool legacyGlow;
    int currentIndex = 0;
    int nextIndex = 1;
    double wipe = 0;
    AnimationTimer animationTimer;
    QVariantAnimation wiping;
};
