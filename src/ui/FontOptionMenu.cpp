/*
 * Keeps the box's current item, its placeholder and the remembered option in step. Each refill
 * resets the model and then sets the remembered option again, since its row may have moved or
 * gone.
 */
#include "ui/FontOptionMenu.h"

#include "ui/FontMenuModel.h"
#include "ui/Look.h"

#include <QFontInfo>
#include <QListView>
#include <QSignalBlocker>

const QString FontOptionMenu::systemTitle = QStringLiteral("System (Bold)");

namespace {
constexpr double itemPoints = 13;
} // namespace

FontOptionMenu::FontOptionMenu(QWidget* parent)
    : QComboBox(parent)
    , items(new FontMenuModel(systemTitle, this)) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(14);
    setModel(items);
    // Measured by its first item, so laying the list out loads no other item's font.
    if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
    fill();
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= items->options().size()) return;
        shown = items->options().at(index);
        setPlaceholderText(QString());
        emit optionChosen(shown);
    });
}

QString FontOptionMenu::title(const ClockFontOption& option) {
    return option.fontFamilyName.value_or(systemTitle);
}

void FontOptionMenu::fill() {
    // Blocks only what the box itself emits; the model still tells the box of its reset.
    const QSignalBlocker quiet(this);
    items->setOptions(ClockFontOption::availableOptions(),
                      QFontInfo(Look::relative(this, itemPoints)).pixelSize());
    setOption(shown);
}

void FontOptionMenu::setOption(const ClockFontOption& option) {
    shown = option;
    const QSignalBlocker quiet(this);
    const int index = int(items->options().indexOf(option));
    // For a family not in the list indexOf gives -1, which leaves no item current, and the box
    // then draws the placeholder. A found option clears it.
    setPlaceholderText(index < 0 ? title(option) : QString());
    setCurrentIndex(index);
}

void FontOptionMenu::showPopup() {
    fill();
    QComboBox::showPopup();
}
