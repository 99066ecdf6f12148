#pragma once

#include "prefs/PrefsPanel.h"

#include <QWidget>

// A pane of the settings window, as the window hosts it. The window makes every pane when it is built
// (that is a pane's loading: its constructor builds the controls and reads what they need once), keeps
// them until it closes, and tells a pane each time it comes on screen and leaves it. A pane lays itself
// out within its panel's width; a taller one makes the window taller, up to its limit, and then scrolls.
class PrefsPane : public QWidget {
    Q_OBJECT
public:
    explicit PrefsPane(QWidget* parent = nullptr);

    // Its identifier, toolbar title and symbol, and the window width it takes; given by the window.
    const PrefsPanel& panel() const { return place; }
    void setPanel(const PrefsPanel& panel) { place = panel; }

    // Each time the pane comes on screen: chosen, or shown again with the window (not when the window
    // comes back from being minimised). Controls show the stored values here.
    virtual void paneWillAppear() {}
    // Each time it leaves the screen: another pane is chosen, or the window goes away.
    virtual void paneDidDisappear() {}

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    PrefsPanel place;
};
