#pragma once

#include <QObject>

class QButtonGroup;

// The keys of a group of radio buttons as on the desktop: Tab stops at the chosen button only, and an
// arrow key chooses the neighbouring button and takes the focus there, wherever in the group the focus
// was. Made after the group's buttons are added; lives as long as the group.
class RadioGroupKeys : public QObject {
    Q_OBJECT
public:
    explicit RadioGroupKeys(QButtonGroup* group);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void letTabStopAtTheChosen();

    QButtonGroup* group;
};
