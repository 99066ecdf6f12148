/*
 * Shows why a shortcut's hot key is refused, in its own line and in the recorder alike. The state
 * is held by ShortcutManager; refresh asks for it and turns it into a notice, where an empty one
 * means no refusal. refreshTogether then links the warnings of several recorders, so that a change
 * in one updates them all.
 */
#include "prefs/general/ShortcutRefusalWarning.h"

#include "prefs/general/GeneralKeyboardShortcutView.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "shortcuts/ShortcutManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>

const QString ShortcutRefusalWarning::heldElsewhereNotice =
    QStringLiteral("Not active: another program uses this shortcut");
const QString ShortcutRefusalWarning::takenHereNotice =
    QStringLiteral("Not active: another Quillmere shortcut uses this combination");

// The sign and the text are in the window's own text colour, so they read in light and dark themes.
ShortcutRefusalWarning::ShortcutRefusalWarning(KeyboardShortcutID shortcutID, KeyboardShortcutView* recorder,
                                               QWidget* parent)
    : QWidget(parent)
    , shortcutID(shortcutID)
    , recorder(recorder)
    , text(new QLabel(this)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* sign = new QLabel(this);
    // Makes the sign as tall as a line of text.
    const int side = fontMetrics().height();
    sign->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    text->setTextFormat(Qt::PlainText);
    line->addStretch();
    line->addWidget(sign);
    line->addWidget(text);
    hide();
    // Decides the first visibility. It already writes to the recorder, so the pointer passed in
    // must be valid during construction.
    refresh();
}

void ShortcutRefusalWarning::refresh() {
    QString notice;
    switch (ShortcutManager::shared().refusal(shortcutID)) {
    case ShortcutManager::Refusal::none:
        break;
    case ShortcutManager::Refusal::heldElsewhere:
        notice = heldElsewhereNotice;
        break;
    case ShortcutManager::Refusal::takenHere:
        notice = takenHereNotice;
        break;
    }
    // Set without a refusal as well: the empty notice clears what an earlier refusal left in the
    // recorder.
    recorder->setNotice(notice);
    text->setText(notice);
    text->setAccessibleName(notice);
    setVisible(!notice.isEmpty());
}

void ShortcutRefusalWarning::refreshTogether(const QList<ShortcutRefusalWarning*>& warnings) {
    // A recorder that loses the focus while its window is torn down still saves; some warnings are gone.
    QList<QPointer<ShortcutRefusalWarning>> all;
    for (ShortcutRefusalWarning* warning : warnings)
        all << warning;
    // Holds its own copy of the list, because the callbacks run long after this function has
    // returned. A destroyed warning's QPointer reads as null and is skipped.
    const auto refreshAll = [all] {
        for (const QPointer<ShortcutRefusalWarning>& each : all)
            if (each) each->refresh();
    };
    for (ShortcutRefusalWarning* warning : warnings) {
        // Replaces any callback the recorder had, so a recorder belongs to the group that was
        // linked last.
        GeneralKeyboardShortcutView::coordinatorOf(warning->recorder)->onSaved = refreshAll;
        connect(warning->recorder, &KeyboardShortcutView::hotKeySuspensionChanged, warning,
                [refreshAll](bool suspended) {
                    if (!suspended) refreshAll();
                });
    }
}
