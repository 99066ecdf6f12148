#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// One permission: its number, name and purpose, whether it is granted and, while it is not, an
// Enable button.
class OnboardingPermissionRow : public QWidget {
    Q_OBJECT
public:
    OnboardingPermissionRow(int stepNumber, const QString& symbol, const QColor& symbolColor,
                            const QString& title, const QString& description,
                            std::function<void()> enableAction, QWidget* parent = nullptr);

    void setEnabledState(bool granted);

    QLabel* badge;
    QLabel* state;
    QPushButton* enableButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
