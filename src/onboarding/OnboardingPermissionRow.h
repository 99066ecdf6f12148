#pragma once

#include "ui/SymbolIcon.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class SymbolView;

// One permission: its number, name and purpose, whether it is granted (in part: "Limited", with why
// below) and, while it is not, an Enable button. Its colours are the system's, taken from the palette
// whenever it changes.
class OnboardingPermissionRow : public QWidget {
    Q_OBJECT
public:
    using PaletteColour = QColor (*)(const QPalette&);

    OnboardingPermissionRow(int stepNumber, SymbolIcon::Symbol symbol, PaletteColour symbolColour,
                            const QString& title, const QString& description,
                            std::function<void()> enableAction, QWidget* parent = nullptr);

    void setEnabledState(bool granted, bool limited);

    QLabel* badge;
    SymbolView* icon;
    QLabel* state;
    QPushButton* enableButton;
    QLabel* limit;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QString purpose;
    bool granted = false;
    bool limited = false;
};
