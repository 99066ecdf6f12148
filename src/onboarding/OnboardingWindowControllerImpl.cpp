#include "onboarding/OnboardingWindowControllerImpl.h"

#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingHostingController.h"
#include "onboarding/OnboardingViewModel.h"
#include "services/AnalyticsEvents.h"
#include "services/QMAnalytics.h"
#include "settings/AppConfig.h"
#include "ui/AboveOtherPrograms.h"
#include "ui/DialogPlacement.h"
#include "ui/FrameAccessibility.h"
#include "ui/ScreenKeeper.h"
#include "ui/TimeScale.h"
#include "ui/WindowManners.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Hands the window's close to its controller, which may refuse it. When the application quits it closes
// every window: that close asks nothing and stores nothing.
class OnboardingWindow : public QWidget {
public:
    explicit OnboardingWindow(std::function<bool()> shouldClose, std::function<void()> willClose)
        : shouldClose(std::move(shouldClose))
        , willClose(std::move(willClose)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit) {
            quitting = true;
            // A quit that another window refused leaves this window as it was.
            QTimer::singleShot(0, this, [this] { quitting = false; });
        }
        return QWidget::eventFilter(watched, event);
    }

    void closeEvent(QCloseEvent* event) override {
        if (quitting) {
            event->accept();
            return;
        }
        if (!isVisible() || !shouldClose()) {
            event->ignore();
            return;
        }
        event->accept();
        willClose();
    }

private:
    std::function<bool()> shouldClose;
    std::function<void()> willClose;
    bool quitting = false;
};

enum class CloseAnswer { reopen, dontShowAgain, cancel };

CloseAnswer askReopen(QWidget* window) {
    QMessageBox alert(QMessageBox::Information, QStringLiteral("Quillmere"),
                      QStringLiteral("Start First Time Setup again at launch?"), QMessageBox::NoButton,
                      window);
    alert.setInformativeText(
        QStringLiteral("You can revisit First Time Setup any time by going to Settings > System."));
    QPushButton* yes = alert.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
    QPushButton* never = alert.addButton(QStringLiteral("No, Don't Show Again"), QMessageBox::NoRole);
    QPushButton* cancel = alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    for (QPushButton* button : {yes, never, cancel})
        button->setAccessibleName(button->text());
    alert.setDefaultButton(yes);
    alert.setEscapeButton(cancel);
    alert.setWindowModality(Qt::ApplicationModal);
    DialogPlacement::place(&alert, window);
    alert.exec();
    if (alert.clickedButton() == yes) return CloseAnswer::reopen;
    if (alert.clickedButton() == never) return CloseAnswer::dontShowAgain;
    return CloseAnswer::cancel;
}

} // namespace

OnboardingWindowControllerImpl::OnboardingWindowControllerImpl(OnboardingEnvironment environment,
                                                               std::function<void()> onClosed)
    : windowWidget(std::make_unique<OnboardingWindow>([this] { return confirmClose(); },
                                                      [this] { windowWillClose(); }))
    , hosting(std::make_unique<OnboardingHostingController>(std::move(environment), windowWidget.get()))
    , onClosed(std::move(onClosed)) {
    QWidget* window = windowWidget.get();
    FrameAccessibility::tellAsFrame(window);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    new AboveOtherPrograms(window);
    // The window manager shows a title; it is the name the close question uses.
    window->setWindowTitle(QStringLiteral("First Time Setup"));
    window->setAccessibleName(window->windowTitle());
    WindowManners::moveByBackground(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hosting->view());
    // A resumed step that asks for more height opens at its own height.
    window->setFixedSize(width, clampedHeight(hosting->viewModel().desiredHeight()));
    hosting->windowController = this;
    // On a monitor of another scale, or when the room on its monitor changes, the step's height is taken
    // again: the one the window had may have been cut to fit.
    QObject::connect(ScreenKeeper::watch(window), &ScreenKeeper::mayChooseSize, window,
                     [this] { fitCurrentStep(); });

    QObject::connect(&heightAnimation, &QVariantAnimation::valueChanged, window,
                     [this](const QVariant& value) {
                         // Setting the values of a stopped animation reports a value too: not a step to take.
                         if (heightAnimation.state() == QAbstractAnimation::Running)
                             resizeKeepingTop(value.toInt());
                     });
}

OnboardingWindowControllerImpl::~OnboardingWindowControllerImpl() {
    heightAnimation.stop();
    hosting->windowController = nullptr;
    hosting.reset();
}

std::unique_ptr<OnboardingWindowController>
OnboardingWindowControllerImpl::instantiate(std::function<void()> onClosed) {
    return std::make_unique<OnboardingWindowControllerImpl>(OnboardingEnvironment::system(),
                                                            std::move(onClosed));
}

int OnboardingWindowControllerImpl::clampedHeight(double height) {
    if (std::isnan(height)) return minimumHeight;
    return int(std::lround(std::clamp(height, double(minimumHeight), double(maximumHeight))));
}

// A step's controls stay reachable on a screen too short for the window at its place: a taller step moves
// it up, and it comes back once a step is short again.
void OnboardingWindowControllerImpl::resizeKeepingTop(int height) {
    QWidget* window = windowWidget.get();
    WindowPlacement::apply(
        window, placement.geometryFor(window, QSize(width, height), WindowPlacement::Desktop::now()));
}

void OnboardingWindowControllerImpl::fitCurrentStep() {
    heightAnimation.stop();
    placement.begin(windowWidget.get(), WindowPlacement::Desktop::now());
    resizeKeepingTop(clampedHeight(hosting->viewModel().desiredHeight()));
}

void OnboardingWindowControllerImpl::setContentHeight(double height) {
    if (heightAnimation.state() != QAbstractAnimation::Running)
        placement.begin(windowWidget.get(), WindowPlacement::Desktop::now());
    heightAnimation.stop();
    heightAnimation.setStartValue(windowWidget->height());
    heightAnimation.setEndValue(clampedHeight(height));
    TimeScale::apply(heightAnimation, Motion::setupHeightChange);
    heightAnimation.start();
    // An animation of no duration is over before it reports a step.
    if (heightAnimation.state() != QAbstractAnimation::Running)
        resizeKeepingTop(heightAnimation.endValue().toInt());
}

void OnboardingWindowControllerImpl::finishOnboarding() {
    isClosingProgrammatically = true;
    AppConfig::shared().saveSettings([](Settings& settings) {
        settings.hasCompletedOnboarding = true;
        settings.lastOnboardingStep.reset();
    });
    windowWidget->close();
}

bool OnboardingWindowControllerImpl::confirmClose() {
    if (isClosingProgrammatically) return true;
    const CloseAnswer answer = askReopen(windowWidget.get());
    if (answer == CloseAnswer::cancel) return false;
    const bool willReopen = answer == CloseAnswer::reopen;
    bool consentStored = false;
    AppConfig::shared().saveSettings([&](Settings& settings) {
        settings.shouldReopenOnboarding = willReopen;
        consentStored = settings.privacyConsentDate.has_value();
    });
    QMAnalytics::shared().capture(
        AnalyticsEvent::onboardingDismissed,
        QVariantMap{{AnalyticsProperty::lastStep, OnboardingSteps::title(hosting->viewModel().currentStep())},
                    {AnalyticsProperty::willReopen, willReopen}});
    // A first setup that is dismissed never made a privacy choice: what it recorded is dropped.
    if (!consentStored) QMAnalytics::shared().discardBuffer();
    return true;
}

void OnboardingWindowControllerImpl::windowWillClose() {
    isClosingProgrammatically = false;
    if (onClosed) onClosed();
}
