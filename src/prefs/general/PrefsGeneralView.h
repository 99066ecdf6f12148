#pragma once

#include "prefs/PrefsPane.h"
#include "settings/Enumerations.h"

#include <QList>

class QCheckBox;
class SaveErrorLabel;
class ShortcutRow;

// The General pane: a recorder per global shortcut (the timer ones only with the timer feature on) and
// three checkboxes: launch at startup, hide the items from screenshots, hide them while typing. Every
// change is saved and applied at once. Each checkbox loads its value whenever the pane comes on screen;
// a loaded value that differs from the shown one counts as a change.
class PrefsGeneralView : public PrefsPane {
    Q_OBJECT
public:
    struct Row {
        QString label;
        KeyboardShortcutID shortcutID;
    };

    explicit PrefsGeneralView(QWidget* parent = nullptr);

    static QList<Row> shortcutRows();
    static const QString shortcutHelpText;
    // Why the screenshot checkbox is off limits here; its stored value is kept all the same.
    static const QString screenshotsUnavailableText;

    QList<ShortcutRow*> rows() const { return rowViews; }
    QCheckBox* launchAtLoginBox() const { return launchAtLogin; }
    QCheckBox* hideFromScreenshotsBox() const { return hideFromScreenshots; }
    QCheckBox* hideItemsDuringTypingBox() const { return hideItemsDuringTyping; }

    void refreshLaunchAtLogin();
    void applyLaunchAtLogin(bool enabled);
    void loadHideFromScreenshots();
    void saveHideFromScreenshots(bool hide);
    void loadHideItemsDuringTyping();
    void saveHideItemsDuringTyping(bool hide);

    void paneWillAppear() override;

private:
    QWidget* makeShortcutsSection();
    QWidget* makeSystemSection();
    QCheckBox* makeCheckBox(const QString& title, bool checked, void (PrefsGeneralView::*change)(bool));

    QList<ShortcutRow*> rowViews;
    QCheckBox* launchAtLogin = nullptr;
    QCheckBox* hideFromScreenshots = nullptr;
    QCheckBox* hideItemsDuringTyping = nullptr;
    SaveErrorLabel* saveError = nullptr;
};
