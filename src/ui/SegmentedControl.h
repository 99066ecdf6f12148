#pragma once

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

// A row of segments of which one is chosen, such as "Horizontally | Vertically". Each segment is a
// radio button to a screen reader, named by its title; Tab reaches each one, Space chooses it, and the
// arrow keys choose the neighbouring one.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int currentIndex() const { return current; }
    // Marks the segment; says nothing (what the user chooses is activated()).
    void setCurrentIndex(int index);
    QAbstractButton* segment(int index) const { return segments.value(index); }
    int count() const { return int(segments.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The user chose another segment than the one that was chosen.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Segment;
    void choose(int index);

    QList<QAbstractButton*> segments;
    int current = 0;
};
