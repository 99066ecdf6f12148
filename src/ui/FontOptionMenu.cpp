#include "ui/FontOptionMenu.h"

#include "ui/Look.h"

#include <QFontInfo>
#include <QSignalBlocker>

const QString FontOptionMenu::systemTitle = QStringLiteral("System (Bold)");

namespace {
constexpr double itemPoints = 13;
} // namespace

FontOptionMenu::FontOptionMenu(QWidget* parent)
    : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(14);
    fill();
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= options.size()) return;
        shown = options.at(index);
        setPlaceholderText(QString());
        emit optionChosen(shown);
    });
}

QString FontOptionMenu::title(const ClockFontOption& option) {
    return option.fontFamilyName.value_or(systemTitle);
}

void FontOptionMenu::fill() {
    const QSignalBlocker quiet(this);
    options = ClockFontOption::availableOptions();
    clear();
    const double pixels = QFontInfo(Look::relative(this, itemPoints)).pixelSize();
    for (int i = 0; i < options.size(); ++i) {
        addItem(title(options.at(i)), options.at(i).id());
        setItemData(i, resolvedFont(options.at(i).fontFamilyName, pixels), Qt::FontRole);
    }
    setOption(shown);
}

void FontOptionMenu::setOption(const ClockFontOption& option) {
    shown = option;
    const QSignalBlocker quiet(this);
    const int index = int(options.indexOf(option));
    setPlaceholderText(index < 0 ? title(option) : QString());
    setCurrentIndex(index);
}

void FontOptionMenu::showPopup() {
    fill();
    QComboBox::showPopup();
}
