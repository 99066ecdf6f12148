#pragma once

#include "prefs/design/InteractiveLayoutConfigView.h"
#include "settings/Enumerations.h"
#include "ui/StateStore.h"

#include <QString>
#include <QWidget>

class ContinuousSlider;
class QLabel;
class SegmentedControl;

// The Design pane's Layout tab: how the icons are arranged beside the pointer (a row or a column, oldest
// or newest first) and how large icons and clock are. Each control shows a value of the pane's store and
// hands the user's edits back to it.
class DesignLayoutTab : public QWidget {
    Q_OBJECT
public:
    struct Values {
        StateStore::Value<Orientation> orientation;
        StateStore::Value<StackOrder> stackOrder;
        StateStore::Value<double> iconSize;
        StateStore::Value<double> clockSize;
        // What a size shows when it is not a number.
        StateStore::Value<double> sizeBase;
    };

    static constexpr int labelWidth = 90, controlSpacing = 10, segmentedWidth = 180, sliderWidth = 120,
                         valueWidth = 46, rowHeight = 34, rowSpacing = 12, columnSpacing = 16;
    // The sliders' range is the drag preview's.
    static constexpr double smallestSize = InteractiveLayoutConfigView::smallestSize,
                            largestSize = InteractiveLayoutConfigView::largestSize;

    DesignLayoutTab(StateStore& store, Values values, QWidget* parent = nullptr);

    SegmentedControl* arrangeIcons() const { return arrange; }
    SegmentedControl* stackIcons() const { return stack; }
    ContinuousSlider* iconSizeSlider() const { return iconSlider; }
    ContinuousSlider* clockSizeSlider() const { return clockSlider; }
    QLabel* iconSizeText() const { return iconText; }
    QLabel* clockSizeText() const { return clockText; }

    // A size factor as a whole percentage, as PercentText writes it; one that is not finite shows the
    // fallback's text.
    static QString sizeText(double value, double fallback);
    // A row of the two columns: the title, right-aligned in a column of its own and naming the control,
    // then the control and, after a slider, its value text.
    static QWidget* row(QWidget* parent, const QString& title, QWidget* control, QWidget* valueText = nullptr,
                        int height = rowHeight);

private:
    void mirror();

    Values values;
    SegmentedControl* arrange;
    SegmentedControl* stack;
    ContinuousSlider* iconSlider;
    ContinuousSlider* clockSlider;
    QLabel* iconText;
    QLabel* clockText;
};
