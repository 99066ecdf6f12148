#pragma once

#include <QDialog>

class FeedbackViewController;

// The "Send Feedback" window around the form. It stays above other windows, like a panel, and
// deletes itself when it closes.
class FeedbackWindowController : public QDialog {
    Q_OBJECT
public:
    explicit FeedbackWindowController(FeedbackViewController* content);

    // A new window on the program's feedback service, centred on the screen under the pointer.
    static FeedbackWindowController* loadFromStoryboard();
    FeedbackViewController* contentViewController() const { return content; }

private:
    FeedbackViewController* content;
};
