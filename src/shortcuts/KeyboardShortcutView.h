#pragma once

#include "platform/x11/HotKeyServer.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUndoStack>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <optional>

class KeyboardShortcutViewDelegate;
class QKeyEvent;
class QToolButton;

// The control with which the user records the key combination of one global shortcut: the combination
// as the menus write it (Super+Shift+Up), or "Click to Set", with a clear button at its right end. While it
// has the keyboard focus of the active window the window server's hot keys are off, so a combination that is
// already a hot key reaches it; while it records it also grabs the keyboard.
class KeyboardShortcutView : public QWidget {
    Q_OBJECT
public:
    // A key code in the stored numbering and the modifier flags of the key press.
    struct Shortcut {
        quint16 keyCode = 0;
        quint64 modifierFlags = 0;
        bool operator==(const Shortcut&) const = default;
    };

    explicit KeyboardShortcutView(QWidget* parent = nullptr);
    ~KeyboardShortcutView() override;

    std::optional<Shortcut> shortcut() const { return currentShortcut; }
    // Stores the value; only a change notifies, registers undo and redraws.
    void setShortcut(const std::optional<Shortcut>& value);
    QList<Shortcut> suggestions() const { return suggestionList; }
    void setSuggestions(const QList<Shortcut>& list);
    KeyboardShortcutViewDelegate* delegate() const { return viewDelegate; }
    // Not owned; must outlive the control or be reset before it goes.
    void setDelegate(KeyboardShortcutViewDelegate* delegate) { viewDelegate = delegate; }
    // Changes of the shortcut are registered here when one is set; not owned.
    void setUndoStack(QUndoStack* stack) { undoStack = stack; }
    bool isRecording() const { return recording; }
    bool hotKeysSuspended() const { return suspended; }
    QString placeholderString() const { return placeholder; }
    void setPlaceholderString(const QString& text);
    // Replaces the tool tip and accessible description while set (a state the embedding code knows of).
    void setNotice(const QString& notice);
    QString notice() const { return noticeText; }

    bool beginRecording();
    void endRecording();
    void buttonAction();
    void selectAction(int index);

    // What the control shows: the combination, the held modifiers while recording, or "Click to Set".
    QString displayText() const;
    // The same in words, as screen readers and tool tips give it; "none" when nothing is shown.
    QString spokenText() const;
    QString clearButtonLabel() const;
    // Where the text is drawn, and the font it is drawn in: smaller for a long combination, so that all
    // of it fits down to a legible size.
    QRect textArea() const;
    QFont textFont() const;
    // Recorders shown together draw their texts at one size: the largest at which each of them fits.
    static void shareTextSize(const QList<KeyboardShortcutView*>& views);
    QToolButton* clearButton() const { return button; }
    quint64 inputModifiers() const { return heldModifiers; }

    QVariantMap saveState() const;
    void restoreState(const QVariantMap& state);

    // The stored flag bits of a key event's modifiers.
    static quint64 modifierFlagsOf(Qt::KeyboardModifiers modifiers, quint32 nativeModifiers);
    // The stored key code of a key event; none when the event names no physical key.
    static std::optional<quint16> keyCodeOf(const QKeyEvent& event);

signals:
    // Every change of the shortcut, whoever made it.
    void shortcutChanged();
    void recordingChanged(bool recording);
    // The hot keys were switched off for the control, or back on.
    void hotKeySuspensionChanged(bool suspended);
    // Spoken feedback for screen readers: "Now recording a shortcut", "Shortcut recorded", "Shortcut
    // cleared".
    void announcementRequested(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QSize sizeHint() const override;

private:
    friend class KeyboardShortcutViewAccessible;
    bool acceptKey(const QKeyEvent& event);
    bool trackModifiers(const QKeyEvent& event);
    bool keyboardAction(const QKeyEvent& event);
    void storeShortcut(const std::optional<Shortcut>& value, bool registerUndo);
    void announce(const QString& text);
    void refresh();
    void checkHotKeySuspension();
    void suspendHotKeys();
    void resumeHotKeys();
    void setRecording(bool value);
    QFont labelFont() const;
    // The font the text alone would take, before the recorders shown with it have their say.
    QFont fittedFont() const;
    void repaintTextSizeGroup();
    QString shownText() const;
    static QString localized(const char* key);

    QList<Shortcut> suggestionList;
    KeyboardShortcutViewDelegate* viewDelegate = nullptr;
    QPointer<QUndoStack> undoStack;
    bool recording = false;
    std::optional<Shortcut> currentShortcut;
    QToolButton* button = nullptr;
    std::optional<HotKeyServer::OperatingMode> savedOperatingMode;
    bool suspended = false;
    bool isRestoringState = false;
    bool applyingUndo = false;
    static constexpr double smallestLabelPoints = 7;
    quint64 heldModifiers = 0;
    QString placeholder;
    QString noticeText;
    QTimer blink;
    std::shared_ptr<QList<QPointer<KeyboardShortcutView>>> textSizeGroup;
};
