#pragma once

#include "platform/common/NotificationCenter.h"
#include "settings/ClockFontOption.h"
#include "settings/Enumerations.h"
#include "settings/Placement.h"
#include "ui/StateStore.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class InteractiveDragPreview;
class QLabel;
class QSlider;
class SegmentedControl;

// A caption above the drag preview and, when asked for, two columns of layout controls below it: how the
// icons are arranged and stacked, and how large clock and icons are. The preview draws icons and clock at
// the sizes the overlay's model publishes, as the items beside the pointer do. It keeps nothing of its own:
// it shows values of the embedding view's store and hands every edit back to them; what an edit does (store
// it or not) is the embedding view's handlers' business.
class InteractiveLayoutConfigView : public QWidget {
    Q_OBJECT
public:
    // The embedding view's values this view shows and edits.
    struct Bindings {
        StateStore::Value<PlacementOffset> placementOffset;
        StateStore::Value<Orientation> orientation;
        StateStore::Value<StackOrder> stackOrder;
        StateStore::Value<double> iconSliderValue;
        StateStore::Value<double> clockSliderValue;
    };
    // The clock the preview shows.
    struct Clock {
        bool showClock = false;
        QString clockText;
        // None: black, as the items beside the pointer draw a clock with no stored colour.
        std::optional<QColor> clockColor;
        QColor clockGlowColor = Qt::white;
        ClockFontOption clockFontOption;
    };

    static constexpr double smallestSize = 0.4, largestSize = 1.6, sizeStep = 0.1;
    static constexpr int valueTextWidth = 45;

    InteractiveLayoutConfigView(StateStore& store, Bindings bindings, bool showControls, bool showDotGrid,
                                int columnSpacing = 32, int controlSpacing = 6, int controlGroupSpacing = 20,
                                int segmentedControlWidth = 220, QWidget* parent = nullptr);

    void setClock(const Clock& clock);
    // Shows the icon and clock sizes the overlay's model publishes now; a loader that published them
    // calls it. Sizes a writer publishes show by themselves.
    void showPublishedSizes();
    // The offset that stands the sample container's centre at centre from the pointer.
    QPointF offsetCentredAt(QPointF centre) const;

    QLabel* caption() const { return captionLabel; }
    InteractiveDragPreview* preview() const { return dragPreview; }
    // Null without the controls.
    QWidget* controls() const { return controlArea; }
    SegmentedControl* arrangeIcons() const { return arrange; }
    SegmentedControl* stackIcons() const { return stack; }
    QSlider* clockSizeSlider() const { return clockSlider; }
    QSlider* iconSizeSlider() const { return iconSlider; }
    QLabel* clockSizeText() const { return clockText; }
    QLabel* iconSizeText() const { return iconText; }

    const int columnSpacing;
    const int controlSpacing;
    const int controlGroupSpacing;
    const int segmentedControlWidth;

private:
    QWidget* makeControls();
    QWidget* group(const QString& title, QWidget* control, QWidget* parent);
    QWidget* sizeControl(QSlider* slider, QLabel* valueText, QWidget* parent);
    QSlider* makeSizeSlider(StateStore::Value<double> value);
    void mirror();

    StateStore& store;
    Bindings bindings;
    Clock clock;
    QLabel* captionLabel;
    InteractiveDragPreview* dragPreview;
    QWidget* controlArea = nullptr;
    SegmentedControl* arrange = nullptr;
    SegmentedControl* stack = nullptr;
    QSlider* clockSlider = nullptr;
    QSlider* iconSlider = nullptr;
    QLabel* clockText = nullptr;
    QLabel* iconText = nullptr;
    NotificationCenter::Token sizesObserver;
};
