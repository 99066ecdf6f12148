#pragma once

#include <QString>
#include <QWidget>

// A row of a settings form: a label in a column of its own, right-aligned, and the row's control beside
// it. The label names the control for screen readers; a click on it works a check box, as the box's own
// text would.
class FormRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int labelWidth = 130, controlSpacing = 12;

    // alignment: how label and control line up (Qt::AlignVCenter or Qt::AlignTop). width: of the whole
    // row, centred in what it is given; 0 lets it take all the width.
    FormRow(const QString& title, QWidget* control, Qt::Alignment alignment, int width,
            QWidget* parent = nullptr);

    // Dimmed to 0.55 and inactive while set.
    void setDisabledRow(bool disabled);
    bool isDisabledRow() const { return disabled; }
    qreal shownOpacity() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool disabled = false;
    QWidget* label;
    QWidget* control;
};
