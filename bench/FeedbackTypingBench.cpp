// One character typed into the feedback form's message after 200,000 characters were pasted into it, until
// the field is painted again; runs on the offscreen platform. The form keeps what fits in its field; the
// same keystroke into a plain text field that holds all 200,000 is measured too, as the form was before.
#include "feedback/FeedbackViewController.h"
#include "services/FeedbackRateLimiter.h"
#include "services/FeedbackService.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int pasted = 200000;

// Words with spaces, as a person writes, on one line with no break; or one unbroken run, where the
// layout finds no place to wrap.
QString text(bool words) {
    return words ? QStringLiteral("the clock hides behind the timer ").repeated(pasted / 33 + 1).left(pasted)
                 : QString(pasted, QLatin1Char('x'));
}

void press(QWidget* field, int key, const QString& typed) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QApplication::sendEvent(field, &down);
    QApplication::sendEvent(field, &up);
}

// Types "a" at the end and paints the field, then (untimed) erases it again.
void typeAndPaint(benchmark::State& state, QPlainTextEdit* field) {
    field->moveCursor(QTextCursor::End);
    for (auto _ : state) {
        press(field, Qt::Key_A, QStringLiteral("a"));
        field->viewport()->repaint();
        state.PauseTiming();
        press(field, Qt::Key_Backspace, {});
        field->viewport()->repaint();
        state.ResumeTiming();
    }
}

void BM_KeystrokeIntoTheFormAfterAPaste(benchmark::State& state) {
    FeedbackRateLimiter limiter;
    FeedbackService service({}, limiter, {});
    FeedbackViewController form(service, limiter, {});
    form.resize(520, 420);
    form.show();
    QApplication::clipboard()->setText(text(state.range(0)));
    form.messageTextView->paste();
    // Room for the one character typed.
    form.messageTextView->moveCursor(QTextCursor::End);
    press(form.messageTextView, Qt::Key_Backspace, {});
    state.counters["held"] = double(form.messageTextView->toPlainText().size());
    typeAndPaint(state, form.messageTextView);
}
BENCHMARK(BM_KeystrokeIntoTheFormAfterAPaste)
    ->ArgName("words")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_KeystrokeIntoAPlainFieldHoldingAllOfIt(benchmark::State& state) {
    QPlainTextEdit field;
    field.resize(420, 160);
    field.show();
    field.setPlainText(text(state.range(0)));
    state.counters["held"] = double(field.toPlainText().size());
    typeAndPaint(state, &field);
}
BENCHMARK(BM_KeystrokeIntoAPlainFieldHoldingAllOfIt)
    ->ArgName("words")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
