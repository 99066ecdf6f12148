/*
 * Keeps a list of clock formats labelled with the present time. Each item carries its format's
 * number as data, by which items are found and separators, which have none, are passed over. While
 * the menu is on screen, tick relabels and arms the alarm, whose ring calls tick again; hiding
 * cancels the alarm and so ends the chain.
 */
#include "ui/ClockFormatMenu.h"

#include "settings/ClockFormatting.h"

#include <QSignalBlocker>

ClockFormatMenu::ClockFormatMenu(QWidget* parent, std::unique_ptr<WallClockAlarm> wallClock)
    : QComboBox(parent)
    , wallClock(wallClock ? std::move(wallClock) : std::make_unique<WallClockAlarm>()) {
    connect(this->wallClock.get(), &WallClockAlarm::rang, this, &ClockFormatMenu::tick);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const auto& entry : entries) {
        if (entry)
            addItem(QString(), int(*entry));
        else
            insertSeparator(count());
    }
    relabel();
    setFormat(shown);
    // This signal comes only from the user's choice, not from setCurrentIndex, so setFormat cannot
    // set off formatChosen.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant data = itemData(index);
        if (!data.isValid()) return;
        shown = ClockFormat(data.toInt());
        setPlaceholderText(QString());
        emit formatChosen(shown);
    });
}

void ClockFormatMenu::relabel() {
    // Read once, so that all labels tell the same moment.
    const qint64 now = wallClock->now();
    for (int i = 0; i < count(); ++i)
        if (const QVariant data = itemData(i); data.isValid())
            setItemText(i, formattedLocal(ClockFormat(data.toInt()), now));
    // With no item marked, the closed menu shows the placeholder, which has to keep time too.
    if (currentIndex() < 0) setPlaceholderText(formattedLocal(shown, now));
}

void ClockFormatMenu::setFormat(ClockFormat format) {
    shown = format;
    const QSignalBlocker quiet(this);
    const int index = findData(int(format));
    setPlaceholderText(index < 0 ? formattedLocal(format, wallClock->now()) : QString());
    setCurrentIndex(index);
}

void ClockFormatMenu::showPopup() {
    relabel();
    QComboBox::showPopup();
}

void ClockFormatMenu::showEvent(QShowEvent* event) {
    tick();
    QComboBox::showEvent(event);
}

void ClockFormatMenu::hideEvent(QHideEvent* event) {
    wallClock->cancel();
    QComboBox::hideEvent(event);
}

// Some of the formats show seconds.
void ClockFormatMenu::tick() {
    relabel();
    wallClock->arm(nextLocalBoundary(wallClock->now(), 1));
}
