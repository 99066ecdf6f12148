/*
 * Shows one keyboard shortcut and records a new one. beginRecording() grabs the keyboard, key
 * events go through trackModifiers() and acceptKey(), and an accepted combination reaches
 * storeShortcut(), which pushes the undo step and emits shortcutChanged. While the view has the
 * focus in an active window, the server's hot keys are disabled, so that pressing one can be
 * recorded; losing focus, hiding, reparenting or destroying the view restores the earlier mode.
 * Icon, tooltip and accessible texts are derived from the state in refresh(), so a change of state
 * has to be followed by it.
 */
#include "shortcuts/KeyboardShortcutView.h"

#include "platform/x11/KeyboardLayout.h"
#include "settings/KeySymbols.h"
#include "shortcuts/KeyboardShortcutViewAccessible.h"
#include "shortcuts/KeyboardShortcutViewDelegate.h"
#include "shortcuts/ShortcutManager.h"
#include "shortcuts/ShortcutSpelling.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QUndoStack>
#include <algorithm>
#include <utility>

namespace {
constexpr quint64 shiftFlag = 0x20000, controlFlag = 0x40000, optionFlag = 0x80000, commandFlag = 0x100000;
constexpr quint64 capsLockFlag = 0x10000, numericPadFlag = 0x200000;
// Shift, control, option and command together: 0x20000 + 0x40000 + 0x80000 + 0x100000. Caps Lock
// and the keypad bit are left out, so neither makes a plain key recordable.
constexpr quint64 recordingModifierMask = 0x1E0000;
constexpr int blinkIntervalMs = 1000;
constexpr quint32 x11LockMask = 0x2;
const QString clickToSet = QStringLiteral("Click to Set");

struct LocalizedText {
    const char* key;
    const char* value;
};
constexpr LocalizedText localizedTexts[] = {
    {"button_tooltip", "Clear or Record Shortcut"},
    {"action_name", "Record Shortcut"},
    {"tooltip_prefix", "Keyboard Shortcut"},
    {"no_shortcut", "none"},
    {"help_string", "Click to record a new shortcut or delete an existing shortcut."},
    {"button_record_label", "Record Shortcut"},
    {"button_clear_label", "Clear Shortcut"},
    {"menu_prefix", "Use shortcut"},
    {"voiceover_begin", "Now recording a shortcut"},
    {"voiceover_recorded", "Shortcut recorded"},
    {"voiceover_cleared", "Shortcut cleared"},
};

// The modifier bit a modifier key itself stands for; 0 for other keys.
quint64 modifierKeyFlag(int key) {
    switch (key) {
    case Qt::Key_Shift:
        return shiftFlag;
    case Qt::Key_Control:
        return controlFlag;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return optionFlag;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return commandFlag;
    case Qt::Key_CapsLock:
        return capsLockFlag;
    default:
        return 0;
    }
}

// A circle with a cross (clears) or with a bar (records), drawn so no icon theme is needed. Each is drawn
// once per colour: Qt keeps the pixmaps of every icon it has painted, so a new icon at each change would
// stay in memory for good.
QIcon buttonIcon(bool clears, const QColor& colour) {
    static QHash<QPair<bool, QRgb>, QIcon> drawn;
    // A missing entry is inserted as a null icon and filled through this reference, which stays
    // valid because nothing else is inserted before the return.
    QIcon& icon = drawn[{clears, colour.rgba()}];
    if (!icon.isNull()) return icon;
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(4, 4, 24, 24));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    if (clears) {
        painter.drawLine(QPointF(11, 11), QPointF(21, 21));
        painter.drawLine(QPointF(21, 11), QPointF(11, 21));
    } else {
        painter.drawLine(QPointF(10, 16), QPointF(22, 16));
    }
    painter.end();
    icon = QIcon(pixmap);
    return icon;
}

// Undo of a shortcut change writes the other value back through the setter.
class ShortcutChange : public QUndoCommand {
public:
    using Value = std::optional<KeyboardShortcutView::Shortcut>;
    ShortcutChange(KeyboardShortcutView* view, Value before, Value after, std::function<void(Value)> write)
        : view(view)
        , before(before)
        , after(after)
        , write(std::move(write)) {}
    void undo() override {
        if (view) write(before);
    }
    // QUndoStack::push() calls redo() at once, so the first call only clears firstRedo.
    void redo() override {
        // The change itself has already been made when the command is pushed.
        if (view && !firstRedo) write(after);
        firstRedo = false;
    }

private:
    // The undo stack can outlive the view, and write uses the view; once it is gone, undo and redo
    // do nothing.
    QPointer<KeyboardShortcutView> view;
    Value before, after;
    std::function<void(Value)> write;
    bool firstRedo = true;
};
} // namespace

KeyboardShortcutView::KeyboardShortcutView(QWidget* parent)
    : QWidget(parent) {
    KeyboardShortcutViewAccessible::installFactory();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(localized("button_tooltip"));
    button->setAccessibleDescription(localized("button_tooltip"));
    connect(button, &QToolButton::clicked, this, &KeyboardShortcutView::buttonAction);
    blink.setInterval(blinkIntervalMs);
    // Blinking hides and shows the button itself, so whoever stops the timer must also make the
    // button visible again.
    connect(&blink, &QTimer::timeout, this, [this] { button->setVisible(!button->isVisible()); });
    refresh();
}

KeyboardShortcutView::~KeyboardShortcutView() {
    // Focus leaves while the widget is torn down; neither the delegate nor anyone else is told about that.
    viewDelegate = nullptr;
    // Also silences hotKeySuspensionChanged, which resumeHotKeys() emits just below.
    blockSignals(true);
    // The mode belongs to the shared server, not to this view, so without this the hot keys would
    // stay disabled after the view is gone.
    if (suspended) resumeHotKeys();
    if (QWidget::keyboardGrabber() == this) releaseKeyboard();
}

// The English text is the translation source and the key its disambiguation. An unknown key is
// returned as it is.
QString KeyboardShortcutView::localized(const char* key) {
    for (const auto& text : localizedTexts)
        if (qstrcmp(text.key, key) == 0)
            return QCoreApplication::translate("KeyboardShortcutView", text.value, key);
    return QString::fromLatin1(key);
}

// A value written by restoreState() or by an undo command must not become an undo step of its own.
void KeyboardShortcutView::setShortcut(const std::optional<Shortcut>& value) {
    storeShortcut(value, !isRestoringState && !applyingUndo);
}

void KeyboardShortcutView::storeShortcut(const std::optional<Shortcut>& value, bool registerUndo) {
    const std::optional<Shortcut> old = currentShortcut;
    currentShortcut = value;
    // Setting an equal value ends here, with no undo step, signal or repaint.
    if (old == value) return;
    if (registerUndo && undoStack) {
        // applyingUndo is set around the write because setShortcut() would otherwise push a new
        // command while the stack is still undoing or redoing this one.
        auto* change = new ShortcutChange(this, old, value, [this](const std::optional<Shortcut>& written) {
            applyingUndo = true;
            setShortcut(written);
            applyingUndo = false;
        });
        change->setText(localized("action_name"));
        undoStack->push(change);
    }
    emit shortcutChanged();
    // A reader hears the new shortcut as the control's new name; the control has no value to tell.
    refresh();
}

void KeyboardShortcutView::setSuggestions(const QList<Shortcut>& list) {
    suggestionList = list;
}

void KeyboardShortcutView::setPlaceholderString(const QString& text) {
    placeholder = text;
    updateGeometry();
    update();
}

void KeyboardShortcutView::setNotice(const QString& notice) {
    if (noticeText == notice) return;
    noticeText = notice;
    refresh();
}

// Returns whether the view is recording afterwards. A call during a recording returns true without
// asking the delegate or announcing again; a refusal by the delegate beeps and returns false.
bool KeyboardShortcutView::beginRecording() {
    if (!isEnabled()) return false;
    if (recording) return true;
    if (viewDelegate && !viewDelegate->shortcutViewShouldBeginRecording(this)) {
        QApplication::beep();
        refresh();
        return false;
    }
    setRecording(true);
    button->setVisible(true);
    blink.start();
    // Another program's passive grab of a combination would otherwise take the key away from us.
    if (isVisible()) grabKeyboard();
    announce(localized("voiceover_begin"));
    return true;
}

// The delegate is told on every call, even when nothing was being recorded, for example when an
// idle view loses focus. A delegate must therefore not take it as proof that a recording took
// place.
void KeyboardShortcutView::endRecording() {
    if (recording) {
        heldModifiers = 0;
        setRecording(false);
        blink.stop();
        // The blink timer may have stopped while the button was hidden.
        button->setVisible(true);
        if (QWidget::keyboardGrabber() == this) releaseKeyboard();
        updateGeometry();
    }
    if (viewDelegate) viewDelegate->shortcutViewDidEndRecording(this);
}

void KeyboardShortcutView::setRecording(bool value) {
    recording = value;
    refresh();
    emit recordingChanged(value);
}

// Idle and empty starts a recording; recording over an existing shortcut stops and keeps it. What
// remains, idle with a shortcut or recording without one, ends with no shortcut and is announced
// as cleared.
void KeyboardShortcutView::buttonAction() {
    if (!recording && !currentShortcut) {
        // Focus comes first because acceptKey() refuses keys unless this view is its window's
        // focus widget.
        setFocus(Qt::OtherFocusReason);
        beginRecording();
        return;
    }
    if (recording && currentShortcut) {
        endRecording();
        return;
    }
    if (currentShortcut) setShortcut(std::nullopt);
    endRecording();
    announce(localized("voiceover_cleared"));
}

// A running recording ends even when the index is out of range; only the assignment is skipped
// then.
void KeyboardShortcutView::selectAction(int index) {
    if (!isEnabled()) return;
    endRecording();
    if (index >= 0 && index < suggestionList.size()) setShortcut(suggestionList.at(index));
}

QString KeyboardShortcutView::displayText() const {
    if (recording) return spelledModifiers(heldModifiers);
    if (!currentShortcut) return clickToSet;
    return spelledShortcut(currentShortcut->modifierFlags, spelledKeyName(currentShortcut->keyCode));
}

// Same choice as displayText(), but an empty result is spoken as "none" rather than left blank.
QString KeyboardShortcutView::spokenText() const {
    QString text;
    if (recording)
        text = spelledModifiers(heldModifiers);
    else if (currentShortcut)
        text = spelledShortcut(currentShortcut->modifierFlags, spelledKeyName(currentShortcut->keyCode));
    else
        text = clickToSet;
    return text.isEmpty() ? localized("no_shortcut") : text;
}

QString KeyboardShortcutView::clearButtonLabel() const {
    return currentShortcut ? localized("button_clear_label") : localized("button_record_label");
}

void KeyboardShortcutView::announce(const QString& text) {
    emit announcementRequested(text);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void KeyboardShortcutView::refresh() {
    // The cross appears only when idle with a shortcut. During a recording the bar is drawn, since
    // a click then stops the recording instead of clearing what was there.
    const bool clears = !recording && currentShortcut;
    button->setEnabled(isEnabled());
    button->setIcon(buttonIcon(clears, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                       QPalette::PlaceholderText)));
    button->setAccessibleName(clearButtonLabel());
    const QString tip = noticeText.isEmpty()
                            ? localized("tooltip_prefix") + QStringLiteral(": ") + spokenText() +
                                  QStringLiteral("\n\n") + localized("help_string")
                            : noticeText;
    setToolTip(tip);
    setAccessibleName(spokenText());
    setAccessibleDescription(noticeText.isEmpty() ? localized("help_string") : noticeText);
    updateGeometry();
    update();
    // The others in the group draw at the smallest fitted size, which this view's new text may
    // have changed.
    repaintTextSizeGroup();
}

QFont KeyboardShortcutView::labelFont() const {
    QFont font = this->font();
    // Converts a share of the height from pixels to points: 24 pixels at 96 dpi give 24 / 1.7 * 72
    // / 96, about 10.6. The floor of 1 keeps the size positive, as setPointSizeF() requires, while
    // the height is 0.
    font.setPointSizeF(qMax(1.0, height() / 1.7 * 72.0 / logicalDpiY()));
    return font;
}

QString KeyboardShortcutView::shownText() const {
    const QString text = displayText();
    return text.isEmpty() ? placeholder : text;
}

// Leaves 4 pixels on the left and a square for the button on the right: a view of 200 by 24 has
// 172 pixels for text, ending where resizeEvent() puts the button.
QRect KeyboardShortcutView::textArea() const {
    return {4, 0, width() - height() - 4, height()};
}

// Takes the smallest fitted size of the group, so that its views look alike. It asks the others
// for fittedFont(), because textFont() would call back into this view without end.
QFont KeyboardShortcutView::textFont() const {
    QFont font = fittedFont();
    if (!textSizeGroup) return font;
    for (const QPointer<KeyboardShortcutView>& other : *textSizeGroup)
        if (other && other != this)
            font.setPointSizeF(qMin(font.pointSizeF(), other->fittedFont().pointSizeF()));
    return font;
}

// The views share one list of weak pointers: the group owns none of them, and a destroyed view is
// skipped by the null checks where the list is read.
void KeyboardShortcutView::shareTextSize(const QList<KeyboardShortcutView*>& views) {
    const auto group = std::make_shared<QList<QPointer<KeyboardShortcutView>>>();
    for (KeyboardShortcutView* view : views) {
        group->append(view);
        view->textSizeGroup = group;
    }
}

// Another recorder's text or size changes the size this one's text is drawn at.
void KeyboardShortcutView::repaintTextSizeGroup() {
    if (!textSizeGroup) return;
    for (const QPointer<KeyboardShortcutView>& other : *textSizeGroup)
        if (other && other != this) other->update();
}

// A long combination ("Super+Ctrl+Alt+Shift+Page Down") takes a smaller font, down to a legible size; it
// is elided beyond that.
QFont KeyboardShortcutView::fittedFont() const {
    QFont font = labelFont();
    const QString text = shownText();
    const int width = textArea().width();
    // Shrinks in proportion to the overflow: 10.6 points with 200 pixels needed and 172 available
    // become about 8.87. Text width does not scale exactly with the font size, hence the repeat;
    // the extra 0.25 makes every round smaller, so the loop ends at a fit or at
    // smallestLabelPoints.
    for (int needed = QFontMetrics(font).horizontalAdvance(text);
         needed > width && font.pointSizeF() > smallestLabelPoints;
         needed = QFontMetrics(font).horizontalAdvance(text))
        font.setPointSizeF(qMax(smallestLabelPoints, font.pointSizeF() * width / needed - 0.25));
    return font;
}

void KeyboardShortcutView::resizeEvent(QResizeEvent*) {
    repaintTextSizeGroup();
    const int side = height();
    button->setGeometry(width() - side, -3 + (height() - side) / 2 + 3, side, side);
    button->setIconSize(QSize(side * 2 / 3, side * 2 / 3));
}

QSize KeyboardShortcutView::sizeHint() const {
    // Measured with the unshrunk labelFont(), so the layout is asked for enough room for full-size
    // text: the 4 pixel inset, 24 for the button and 12 spare.
    return {QFontMetrics(labelFont()).horizontalAdvance(shownText()) + 4 + 24 + 12, 24};
}

namespace {
// Halfway between the window and its text, so the edge stands out in light and dark themes alike (the
// palette's Mid is as dark as a dark window).
QColor recorderEdge(const QPalette& palette) {
    const QColor ground = palette.color(QPalette::Window), text = palette.color(QPalette::WindowText);
    // The share of the way from window to text colour: white (1) with black text (0) gives 0.55
    // per channel.
    constexpr double part = 0.45;
    return QColor::fromRgbF(ground.redF() + (text.redF() - ground.redF()) * part,
                            ground.greenF() + (text.greenF() - ground.greenF()) * part,
                            ground.blueF() + (text.blueF() - ground.blueF()) * part);
}
} // namespace

void KeyboardShortcutView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that a one-pixel outline fills whole pixels and stays inside the
    // widget.
    const QRectF bezel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool focused = isEnabled() && hasFocus();
    painter.setPen(
        QPen(focused ? palette().color(QPalette::Highlight) : recorderEdge(palette()), focused ? 2 : 1));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(bezel, 5, 5);

    const bool showPlaceholder = displayText().isEmpty();
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   showPlaceholder ? QPalette::PlaceholderText : QPalette::ButtonText));
    const QRect area = textArea();
    painter.setFont(textFont());
    painter.setClipRect(area);
    painter.drawText(area, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(shownText(), Qt::ElideMiddle, area.width()));
}

void KeyboardShortcutView::mousePressEvent(QMouseEvent* event) {
    // A click records only when the view is idle and empty. With a shortcut set it falls through
    // to QWidget, so a stray click cannot replace the shortcut.
    if (isEnabled() && rect().contains(event->position().toPoint()) && !recording && !currentShortcut) {
        heldModifiers = 0;
        refresh();
        beginRecording();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool KeyboardShortcutView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // While recording every key is ours, not the window's shortcuts'.
        if (recording) event->accept();
        return recording || QWidget::event(event);
    case QEvent::KeyPress:
        // Tab and Backtab would otherwise move the focus before the key is offered.
        if (recording) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
        break;
    case QEvent::ParentAboutToChange:
        // In another window the hot keys are that window's business.
        if (suspended) resumeHotKeys();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Put off to the event loop, so that the check sees where activation and focus have ended
        // up, not a state halfway through the change.
        QTimer::singleShot(0, this, &KeyboardShortcutView::checkHotKeySuspension);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void KeyboardShortcutView::keyPressEvent(QKeyEvent* event) {
    // True only while recording, when a modifier key is consumed; otherwise it goes on to the
    // ordinary handling.
    if (trackModifiers(*event)) return;
    // A recording gets the key first, so Space or Delete can be part of a shortcut;
    // keyboardAction() refuses everything while recording.
    if (acceptKey(*event) || keyboardAction(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The keypad bit is ignored so that the keypad's Enter works like Return; with any other modifier
// the key is not taken here.
bool KeyboardShortcutView::keyboardAction(const QKeyEvent& event) {
    // Without a pointer: Space or Return records, Delete or Backspace clears, as a click and the
    // clear button would.
    if (recording || !isEnabled() || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return beginRecording();
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!currentShortcut) return false;
        buttonAction();
        return true;
    default:
        return false;
    }
}

void KeyboardShortcutView::keyReleaseEvent(QKeyEvent* event) {
    if (!trackModifiers(*event)) QWidget::keyReleaseEvent(event);
}

bool KeyboardShortcutView::trackModifiers(const QKeyEvent& event) {
    const quint64 bit = modifierKeyFlag(event.key());
    if (!bit) return false;
    // Releasing Control while Shift is held may report 0x60000 or 0x20000; clearing the control
    // bit gives 0x20000 either way.
    quint64 flags = modifierFlagsOf(event.modifiers(), event.nativeModifiers());
    // The event's own modifiers may or may not include the key that changed; the change decides.
    flags = event.type() == QEvent::KeyPress ? flags | bit : flags & ~bit;
    heldModifiers = recording ? flags : 0;
    refresh();
    return recording;
}

bool KeyboardShortcutView::acceptKey(const QKeyEvent& event) {
    if (!isEnabled() || !recording) return false;
    if (window()->focusWidget() != this) return false;
    const std::optional<quint16> keyCode = keyCodeOf(event);
    if (!keyCode) return false;
    const quint64 flags = modifierFlagsOf(event.modifiers(), event.nativeModifiers());
    // Without a delegate, a function key is enough by itself and any other key needs one of the
    // four modifiers: Shift+A (0x20000) is accepted, while A with Caps Lock (0x10000) is not.
    const bool accepted = viewDelegate ? viewDelegate->shortcutViewShouldRecord(this, *keyCode, flags)
                                       : isFunctionKeyCode(*keyCode) || (flags & recordingModifierMask) != 0;
    if (!accepted) return false;
    // Stored before the recording ends, so a delegate told of the end already finds the new
    // shortcut.
    setShortcut(Shortcut{*keyCode, flags});
    endRecording();
    announce(localized("voiceover_recorded"));
    return true;
}

// Qt's modifiers do not include Caps Lock, so it is read from the native X11 state. Control with
// Shift gives 0x60000.
quint64 KeyboardShortcutView::modifierFlagsOf(Qt::KeyboardModifiers modifiers, quint32 nativeModifiers) {
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= shiftFlag;
    if (modifiers & Qt::ControlModifier) flags |= controlFlag;
    if (modifiers & Qt::AltModifier) flags |= optionFlag;
    if (modifiers & Qt::MetaModifier) flags |= commandFlag;
    if (modifiers & Qt::KeypadModifier) flags |= numericPadFlag;
    if (nativeModifiers & x11LockMask) flags |= capsLockFlag;
    return flags;
}

std::optional<quint16> KeyboardShortcutView::keyCodeOf(const QKeyEvent& event) {
    // The physical key is looked up, not the character it types, so the modifiers held do not
    // change the result. An event without a scan code, such as a synthesised one, cannot be
    // recorded.
    const quint32 keycode = event.nativeScanCode();
    if (keycode == 0) return std::nullopt;
    const std::unique_ptr<KeyboardLayout> live = KeyboardLayout::current();
    // The live layout is owned by the unique_ptr above, which has to last until the lookup is
    // done; the other one is only borrowed.
    const KeyboardLayout* layout = live ? live.get() : KeyboardLayout::standIn();
    if (!layout) return std::nullopt;
    return layout->keyCodeForKeycode(keycode);
}

void KeyboardShortcutView::focusInEvent(QFocusEvent* event) {
    QTimer::singleShot(0, this, &KeyboardShortcutView::checkHotKeySuspension);
    update();
    QWidget::focusInEvent(event);
}

void KeyboardShortcutView::focusOutEvent(QFocusEvent* event) {
    QTimer::singleShot(0, this, &KeyboardShortcutView::checkHotKeySuspension);
    // Ends at once, unlike the hot-key check, so the keyboard grab does not outlast the focus.
    endRecording();
    update();
    QWidget::focusOutEvent(event);
}

void KeyboardShortcutView::hideEvent(QHideEvent* event) {
    // Done directly because checkHotKeySuspension() returns early for a view that is not visible
    // and would leave the hot keys off.
    if (suspended) resumeHotKeys();
    if (recording) endRecording();
    QWidget::hideEvent(event);
}

// Brings suspended in line with the focus and changes nothing when they already agree, so several
// queued checks do no harm.
void KeyboardShortcutView::checkHotKeySuspension() {
    QWidget* window = this->window();
    if (!window || !isVisible()) return;
    if (window->isActiveWindow() && window->focusWidget() == this) {
        if (!suspended) suspendHotKeys();
        return;
    }
    if (!suspended) return;
    resumeHotKeys();
    // If only the window was deactivated, this view is still its focus widget. Dropping the focus
    // keeps the hot keys from being disabled again as soon as the window comes back.
    if (window->focusWidget() == this) clearFocus();
}

void KeyboardShortcutView::suspendHotKeys() {
    HotKeyServer* server = HotKeyServer::shared();
    // Read before the mode is changed. Callers test suspended first, since a second call would
    // save disabled as the mode to return to.
    savedOperatingMode = server ? std::optional(server->operatingMode()) : std::nullopt;
    suspended = true;
    if (server) server->setOperatingMode(HotKeyServer::OperatingMode::disabled);
    emit hotKeySuspensionChanged(true);
}

void KeyboardShortcutView::resumeHotKeys() {
    // Without a mode read back the hot keys go back on: a recording never leaves the user without them.
    const HotKeyServer::OperatingMode mode =
        savedOperatingMode.value_or(HotKeyServer::OperatingMode::enabled);
    savedOperatingMode.reset();
    suspended = false;
    if (HotKeyServer* server = HotKeyServer::shared()) server->setOperatingMode(mode);
    // The saved mode may have been something other than enabled, and then the hot keys are not
    // back on.
    if (mode == HotKeyServer::OperatingMode::enabled) ShortcutManager::shared().hotKeysCameBackOn();
    emit hotKeySuspensionChanged(false);
}

void KeyboardShortcutView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // A disabled view accepts no keys, so a recording left running could not be finished from
        // the keyboard.
        if (!isEnabled()) endRecording();
        refresh();
    }
    QWidget::changeEvent(event);
}

void KeyboardShortcutView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    for (int i = 0; i < suggestionList.size(); ++i) {
        const Shortcut& suggestion = suggestionList.at(i);
        QAction* item =
            menu.addAction(localized("menu_prefix") + QLatin1Char(' ') +
                           spelledShortcut(suggestion.modifierFlags, spelledKeyName(suggestion.keyCode)));
        item->setEnabled(isEnabled());
        // Captures the index, not the suggestion; selectAction() checks it against the list as it
        // is when the item is chosen.
        connect(item, &QAction::triggered, this, [this, i] { selectAction(i); });
    }
    if (!menu.isEmpty()) menu.exec(event->globalPos());
}

namespace {
QVariantMap encodeShortcut(const KeyboardShortcutView::Shortcut& shortcut) {
    // Stored with exact integer types, because decodeShortcut() compares type ids and does not
    // convert: a keyCode held as an int is refused.
    return {{QStringLiteral("keyCode"), QVariant::fromValue<quint16>(shortcut.keyCode)},
            {QStringLiteral("modifierFlags"), QVariant::fromValue<quint64>(shortcut.modifierFlags)}};
}

std::optional<KeyboardShortcutView::Shortcut> decodeShortcut(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant keyCode = map.value(QStringLiteral("keyCode"));
    const QVariant flags = map.value(QStringLiteral("modifierFlags"));
    if (keyCode.typeId() != QMetaType::UShort || flags.typeId() != QMetaType::ULongLong) return std::nullopt;
    return KeyboardShortcutView::Shortcut{keyCode.value<quint16>(), flags.value<quint64>()};
}
} // namespace

QVariantMap KeyboardShortcutView::saveState() const {
    QVariantList list;
    for (const Shortcut& suggestion : suggestionList)
        list << encodeShortcut(suggestion);
    QVariantMap state{{QStringLiteral("suggestions"), list}, {QStringLiteral("isEnabled"), isEnabled()}};
    // Left out when there is no shortcut; restoreState() then decodes an invalid QVariant to
    // nullopt and clears the view's shortcut.
    if (currentShortcut) state.insert(QStringLiteral("shortcut"), encodeShortcut(*currentShortcut));
    return state;
}

void KeyboardShortcutView::restoreState(const QVariantMap& state) {
    // Keeps the setShortcut() call below from adding an undo step; shortcutChanged is still
    // emitted if the value differs.
    isRestoringState = true;
    QList<Shortcut> list;
    const QVariant stored = state.value(QStringLiteral("suggestions"));
    const QVariantList entries = stored.toList();
    // A list that holds anything but dictionaries counts as missing.
    const bool usable = stored.typeId() == QMetaType::QVariantList &&
                        std::all_of(entries.begin(), entries.end(), [](const QVariant& entry) {
                            return entry.typeId() == QMetaType::QVariantMap;
                        });
    // One entry that is no dictionary empties the whole list, whereas a dictionary with missing or
    // mistyped fields is skipped alone.
    for (const QVariant& entry : usable ? entries : QVariantList())
        if (const auto suggestion = decodeShortcut(entry)) list << *suggestion;
    setSuggestions(list);
    setShortcut(decodeShortcut(state.value(QStringLiteral("shortcut"))));
    const QVariant enabled = state.value(QStringLiteral("isEnabled"));
    // A missing entry, or one that is not a bool, leaves the view disabled.
    setEnabled(enabled.typeId() == QMetaType::Bool && enabled.toBool());
    isRestoringState = false;
}
