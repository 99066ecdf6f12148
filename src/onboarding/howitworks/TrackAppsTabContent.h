#pragma once

#include "ui/AnimationTimer.h"

#include <QVariantAnimation>
#include <QWidget>
#include <array>

class TrackAppsPanel;
class TrackAppsPanel1;
class TrackAppsPanel2;
class TrackAppsPanel3;

// Track Apps: three panels that tell the main story one after the other (a notification's icon comes
// to the pointer, the user checks the app, the icon goes), each revealed as the one before finishes and
// sliding into its place from the first one's. It plays once each time it comes on screen.
class TrackAppsTabContent : public QWidget {
    Q_OBJECT
public:
    // No panel draws an outline, so the outline style is not asked for.
    explicit TrackAppsTabContent(QWidget* parent = nullptr);

    // 0 waiting, 1 to 3 that panel plays, 4 over.
    int currentPhase() const { return phase; }
    TrackAppsPanel1* panel1;
    TrackAppsPanel2* panel2;
    TrackAppsPanel3* panel3;
    // How far panels 2 and 3 have come into their places, 0 to 1 (panel 1 is always in place).
    double revealProgress(int panel) const;
    QWidget* panelRow;

    static constexpr double panelSpacing = 12;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPhase(int newPhase);
    void reveal(int panel, int nextPhase);
    void layoutPanels();

    int phase = 0;
    AnimationTimer sequenceTimer;
    std::array<QVariantAnimation, 2> reveals;
};
