#include "ui/ClockFormatMenu.h"

#include "settings/ClockFormatting.h"

#include <QSignalBlocker>

ClockFormatMenu::ClockFormatMenu(QWidget* parent)
    : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto& entry : entries) {
        if (entry)
            addItem(QString(), int(*entry));
        else
            insertSeparator(count());
    }
    relabel();
    setFormat(shown);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant data = itemData(index);
        if (!data.isValid()) return;
        shown = ClockFormat(data.toInt());
        setPlaceholderText(QString());
        emit formatChosen(shown);
    });
}

void ClockFormatMenu::relabel() {
    for (int i = 0; i < count(); ++i)
        if (const QVariant data = itemData(i); data.isValid())
            setItemText(i, formattedNow(ClockFormat(data.toInt())));
    if (currentIndex() < 0) setPlaceholderText(formattedNow(shown));
}

void ClockFormatMenu::setFormat(ClockFormat format) {
    shown = format;
    const QSignalBlocker quiet(this);
    const int index = findData(int(format));
    setPlaceholderText(index < 0 ? formattedNow(format) : QString());
    setCurrentIndex(index);
}

void ClockFormatMenu::showPopup() {
    relabel();
    QComboBox::showPopup();
}
