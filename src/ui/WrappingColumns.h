#pragma once

#include <QLayout>
#include <QList>

// Lays out columns side by side from the left, each as wide as it asks, where the width allows, else one
// below the other: a row of controls that a narrow window would otherwise cut.
class WrappingColumns : public QLayout {
    Q_OBJECT
public:
    WrappingColumns(int spacing, QWidget* parent);
    ~WrappingColumns() override;

    void addColumn(QLayout* column);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items.size()); }
    QLayoutItem* itemAt(int index) const override { return items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    // As narrow as the widest column, as low as the columns side by side: the height that a width takes
    // is its height for that width, as with wrapped text.
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    bool sideBySide(int width) const;
    int height(bool sideBySide) const;

    QList<QLayoutItem*> items;
};
