#pragma once

#include <QAbstractButton>

// One button of the settings toolbar: a symbol above a title, blue and on a grey ground while selected.
// It acts on release, also when the pointer was dragged off it.
class ToolbarItemView : public QAbstractButton {
    Q_OBJECT
public:
    ToolbarItemView(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    bool isSelected() const { return selected; }
    void setSelected(bool value);
    QSize sizeHint() const override;

    static const QColor selectedColor;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QString symbol;
    bool selected = false;
    bool isPressing = false;
};
