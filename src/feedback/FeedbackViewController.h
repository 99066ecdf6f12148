#pragma once

#include "services/FeedbackError.h"
#include "ui/TintedLabel.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class FeedbackRateLimiter;
class FeedbackService;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The feedback form: checks what is typed as it is typed, keeps to the rate limit, sends without
// blocking, and reports the outcome in an alert on its window.
class FeedbackViewController : public QWidget {
    Q_OBJECT
public:
    struct Validation {
        bool valid;
        std::optional<QString> message;
        bool operator==(const Validation&) const = default;
    };

    FeedbackViewController(FeedbackService& service, FeedbackRateLimiter& limiter,
                           std::function<QString()> distinctIdentifier, QWidget* parent = nullptr);

    static constexpr int shortestMessage = 3;
    // Also what the message field holds (in code units, so never more characters than Submit takes): a
    // paste of any size cannot freeze the program, and what the field holds can be sent.
    static constexpr int longestMessage = 5000;

    static Validation validate(const QString& message, const QString& email);
    static bool isValidEmail(const QString& email);
    // The rate-limit alert's text for a wait time, in seconds, or none when only the hourly limit holds.
    static QString rateLimitText(std::optional<double> waitTime);

    Validation validateForm() const;
    void updateSubmitButtonState();
    void submitFeedback();

    QLabel* supportEmailLabel = nullptr;
    QLineEdit* nameTextField = nullptr;
    QLineEdit* emailTextField = nullptr;
    // Why the address is refused, shown under it while it is.
    TintedLabel* emailRefusal = nullptr;
    QPlainTextEdit* messageTextView = nullptr;
    QCheckBox* includeDiagnosticsCheckbox = nullptr;
    TintedLabel* statusLabel = nullptr;
    QPushButton* submitButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QProgressBar* progressIndicator = nullptr;
    bool isSubmitting = false;

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupUI();
    void showStatus(const QString& text, bool error);
    void showEmailRefused(bool refused);
    void showEmailColour();
    void showProgress(bool shown);
    void handleSubmissionSuccess(const QVariantMap& properties);
    void handleSubmissionFailure(const FeedbackError& error, const QVariantMap& properties);
    void showRateLimitAlert();
    void showSuccessAlert();
    void showErrorAlert(const FeedbackError& error);
    QMessageBox* showAlert(const QString& title, const QString& text, bool critical);

    QFormLayout* fields = nullptr;
    bool emailRefused = false;
    FeedbackService& service;
    FeedbackRateLimiter& limiter;
    std::function<QString()> distinctIdentifier;
};
