#include "timers/FloatingTimerInputController.h"

#include "platform/common/NotificationCenter.h"
#include "platform/common/RefusedEntry.h"
#include "platform/common/Screens.h"
#include "platform/x11/KeyboardFocus.h"
#include "services/AnalyticsEvents.h"
#include "services/FeatureFlags.h"
#include "services/QMAnalytics.h"
#include "timers/ParseDuration.h"
#include "timers/TimerCreator.h"
#include "timers/TimerInputField.h"
#include "ui/EditableWindow.h"
#include "ui/FrameAccessibility.h"
#include "ui/ScreenKeeper.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QPoint>
#include <QPointF>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtMath>

namespace {

constexpr QSize panelSize(200, 40);
constexpr QRect fieldFrame(8, 6, 184, 28);
constexpr int flashMilliseconds = 500;
const QColor invalidTint = QColor::fromRgbF(1.0f, 0.23f, 0.19f, 0.2f);
const QString refusedText = QStringLiteral("Not a duration: try 5, 1:30 or 25m");

// Beside the pointer: 16 to the right, the panel's lower edge 8 above the pointer; moved onto the pointer's
// screen where that would leave part of it off.
QRect panelFrame(QPoint pointer) {
    return WindowPlacement::onScreenAt(
        {QPoint(pointer.x() + 16, pointer.y() - 8 - panelSize.height()), panelSize}, pointer, Screens::all());
}

// For the tests alone: the panel holding the keys holds the GUI thread while the file this variable names
// is there (at most half a minute), as a long paint or a debugger's breakpoint in a slot would.
// It writes into the file once it stalls.
void stallWhileAsked() {
    QFile asked(qEnvironmentVariable("QUILLMERE_TEST_STALL_FILE"));
    if (asked.fileName().isEmpty() || !asked.exists() || !asked.open(QIODevice::Append)) return;
    asked.write("stalled\n");
    asked.close();
    for (int i = 0; i < 600 && asked.exists(); ++i)
        QThread::msleep(50);
}

} // namespace

FloatingTimerInputController::FloatingTimerInputController(TimerCreator& creator, EventRecorder record,
                                                           PointerLocation pointer)
    : creator(creator)
    , record(std::move(record))
    , pointer(std::move(pointer)) {}

FloatingTimerInputController::~FloatingTimerInputController() {
    delete openPanel.data();
    setOpen(false);
}

FloatingTimerInputController& FloatingTimerInputController::shared() {
    // Never destroyed: its panel must not outlive the application object at exit.
    static auto* controller = [] {
        auto* made = new FloatingTimerInputController(
            TimerCreator::shared(),
            [](const QString& event, const QVariantMap& properties) {
                QMAnalytics::shared().capture(event, properties);
            },
            [] {
                // The unit that holds the pointer's pixel: rounded, the last pixel of a scaled monitor would
                // lie past its edge, on no screen.
                const QPointF pointer = Screens::pointerInQtCoordinates();
                return QPoint(qFloor(pointer.x()), qFloor(pointer.y()));
            });
        // The desktop's windows are learnt from the start, so that the first click away from the first panel
        // is answered from what is known rather than while they are learnt.
        if (FeatureFlags::timerFeatureOn()) made->clickAway.prepare();
        return made;
    }();
    return *controller;
}

void FloatingTimerInputController::toggle() {
    if (openPanel)
        close();
    else
        open();
}

void FloatingTimerInputController::commit(const QString& text) {
    const std::optional<double> seconds = parseDuration(text);
    if (!seconds) {
        flashInvalid();
        return;
    }
    creator.createTimer(std::nullopt, *seconds);
    record(AnalyticsEvent::timerStarted, {{AnalyticsProperty::durationSeconds, static_cast<qint64>(*seconds)},
                                          {AnalyticsProperty::source, AnalyticsValue::timerSourceCustom}});
    close();
}

void FloatingTimerInputController::close() {
    // Deleted later: Return and Escape close the panel from inside the field's own key handler.
    clickAway.stop();
    if (openPanel) {
        KeyboardFocus::handOver(quint32(openPanel->winId()), focusBefore);
        openPanel->hide();
        openPanel->deleteLater();
    }
    openPanel = nullptr;
    field = nullptr;
    refusal = nullptr;
    setOpen(false);
}

void FloatingTimerInputController::open() {
    // An editable window, so that the field takes paste from the keyboard with any modifier held. No window
    // manager places or frames it: each has rules of its own for a window like this (i3 put it on the output
    // it had focused, fluxbox in a corner when it was asked for a place at a monitor's top), which took it
    // away from the pointer. Its place beside the pointer is ours alone.
    auto* window = new EditableWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                   Qt::X11BypassWindowManagerHint);
    FrameAccessibility::tellAsFrame(window);
    window->setObjectName(QStringLiteral("FloatingTimerInputPanel"));
    // Another program may close the panel (any X client can destroy a window); it must then count as closed,
    // or the next toggle would only dismiss an invisible panel.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Quillmere Timer"));
    window->setAutoFillBackground(true);
    window->setGeometry(panelFrame(pointer()));
    // Only a refused duration changes its size (showRefusal).
    window->setFixedSize(panelSize);
    // Closed by another program rather than by us: no longer open either. The pointer to it is still set
    // while its destructor tells this; one closed by us earlier is no longer the open one.
    connect(window, &QObject::destroyed, this, [this](QObject* gone) {
        if (openPanel && openPanel.data() != gone) return;
        clickAway.stop();
        openPanel = nullptr;
        field = nullptr;
        refusal = nullptr;
        setOpen(false);
    });

    auto* input = new TimerInputField(window);
    input->setObjectName(QStringLiteral("TimerInputField"));
    input->setGeometry(fieldFrame);
    input->setPlaceholderText(QStringLiteral("e.g. 5, 1:30, 25m"));
    // The placeholder goes once something is typed; a screen reader keeps a name for the field.
    input->setAccessibleName(QStringLiteral("Timer duration"));
    QFont font = input->font();
    font.setPixelSize(14);
    input->setFont(font);
    input->onCommit = [self = QPointer(this)](const QString& text) {
        if (self) self->commit(text);
    };
    input->onCancel = [self = QPointer(this)] {
        if (self) self->close();
    };
    // The flash alone tells nothing to a user who does not see red: why stands above the field until the
    // text changes.
    auto* reason = new QLabel(refusedText, window);
    reason->setTextFormat(Qt::PlainText);
    reason->setWordWrap(true);
    reason->hide();
    connect(input, &QLineEdit::textChanged, this, [this] { showRefusal(false); });

    openPanel = window;
    field = input;
    refusal = reason;
    ScreenKeeper::watch(window);
    // We take the keyboard so that typing reaches the field at once, whichever window had it before, and
    // give it back to that window as the panel closes.
    window->show();
    window->raise();
    takeKeyboard();
    input->setFocus(Qt::ActiveWindowFocusReason);
    // No window manager gives the panel the keyboard on a click either, as it gives it to a window it
    // handles: every press into the panel takes it again, after a click elsewhere or a desktop switch.
    if (QWindow* handle = window->windowHandle()) handle->installEventFilter(this);
    setOpen(true);
}

bool FloatingTimerInputController::eventFilter(QObject* watched, QEvent* event) {
    if (!openPanel || watched != openPanel->windowHandle()) return false;
    if (event->type() == QEvent::MouseButtonPress) takeKeyboard();
    if (event->type() == QEvent::FocusIn) stallWhileAsked();
    return false;
}

void FloatingTimerInputController::takeKeyboard() {
    const auto panel = quint32(openPanel->winId());
    if (const quint32 holder = KeyboardFocus::holder(); holder != panel) focusBefore = holder;
    // No window manager moves the keyboard away from the panel on a click, least of all to the window it
    // counts as active: a click elsewhere gives that window the keyboard, as it does everywhere else.
    clickAway.watch(panel, focusBefore);
    // Asked of the X server each time, whatever Qt last heard of the panel's focus, and at the server's
    // time: a hot key comes on a connection of its own, so Qt's last event may be older than the focus
    // another program took since, and the server ignores a request dated before that.
    if (KeyboardFocus::give(panel)) return;
    // Not viewable yet: Qt asks once it is.
    if (QWindow* handle = openPanel->windowHandle()) handle->requestActivate();
}

void FloatingTimerInputController::setOpen(bool open) {
    if (isOpen == open) return;
    isOpen = open;
    openPanels += open ? 1 : -1;
    NotificationCenter::defaultCenter().post(panelOpenedOrClosed);
}

void FloatingTimerInputController::showRefusal(bool refused) {
    if (!field || !refusal || refusal->isHidden() != refused) return;
    const int reasonHeight = refused ? refusal->heightForWidth(fieldFrame.width()) : 0;
    refusal->setGeometry(fieldFrame.left(), fieldFrame.top(), fieldFrame.width(), reasonHeight);
    refusal->setVisible(refused);
    field->move(fieldFrame.topLeft() + QPoint(0, reasonHeight));
    // The panel grows upwards, so that the field stays where it was typed into, above the pointer.
    const QRect frame = openPanel->geometry();
    const QSize size(panelSize.width(), panelSize.height() + reasonHeight);
    openPanel->setFixedSize(size);
    openPanel->setGeometry(
        WindowPlacement::onScreenAt(QRect(QPoint(frame.left(), frame.bottom() + 1 - size.height()), size),
                                    frame.center(), Screens::all()));
    field->setAccessibleDescription(refused ? refusedText : QString());
    RefusedEntry::mark(field, refused);
}

void FloatingTimerInputController::flashInvalid() {
    showRefusal(true);
    if (field) {
        QPalette tint;
        tint.setColor(QPalette::Base, invalidTint);
        field->setPalette(tint);
    }
    // Each attempt queues its own reset, which clears whatever tint the field shows by then.
    QTimer::singleShot(flashMilliseconds, this, [this] {
        if (field) field->setPalette(QPalette());
    });
}
