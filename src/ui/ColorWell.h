#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QColorDialog>
#include <QPointer>

// A swatch of a colour that opens the colour dialog, opacity included, when pressed. Every colour the
// user points at in the dialog is picked at once, so what it colours follows while the dialog is open;
// Cancel picks the colour the well had when the dialog opened.
class ColorWell : public QAbstractButton {
    Q_OBJECT
public:
    explicit ColorWell(QWidget* parent = nullptr);

    QColor color() const { return shown; }
    // Shows the colour and tells it to screen readers; says nothing.
    void setColor(const QColor& color);
    // The open dialog, if any.
    QColorDialog* dialog() const { return open; }

    QSize sizeHint() const override;
    // The colour as a screen reader tells it: "#34C759", and its opacity when it is not opaque.
    static QString spokenColor(const QColor& color);

signals:
    // The user picked the colour.
    void colorPicked(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog();
    void pick(const QColor& color);

    QColor shown = Qt::black;
    QPointer<QColorDialog> open;
};
