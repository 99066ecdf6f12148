#include "feedback/FeedbackWindowController.h"

#include "feedback/FeedbackViewController.h"
#include "platform/common/Screens.h"
#include "services/FeedbackRateLimiter.h"
#include "services/FeedbackService.h"
#include "services/ServiceConfig.h"
#include "ui/AboveOtherPrograms.h"
#include "ui/WindowManners.h"
#include "ui/WindowPlacement.h"

#include <QLayout>
#include <QVBoxLayout>

FeedbackWindowController::FeedbackWindowController(FeedbackViewController* content)
    // A window of its own, not a dialog: a dialog without an owner stays above every window of ours under
    // some window managers (xfwm4), Settings opened after it too.
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , content(content) {
    setWindowTitle(QStringLiteral("Send Feedback"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    WindowManners::closeWithKeys(this);
    WindowManners::moveByBackground(this);
    // Above other programs, but a window of ours opened later (Settings) comes in front of it.
    new AboveOtherPrograms(this);
}

FeedbackWindowController* FeedbackWindowController::loadFromStoryboard() {
    auto* window = new FeedbackWindowController(
        new FeedbackViewController(FeedbackService::shared(), FeedbackRateLimiter::shared(),
                                   ServiceConfig::analyticsDistinctIdentifier));
    window->adjustSize();
    if (const auto screen = WindowPlacement::screenAtPointer())
        window->move(screen->visibleFrame.center() - window->rect().center());
    return window;
}
