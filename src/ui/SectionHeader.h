#pragma once

#include <QWidget>

class HelpButton;
class QHBoxLayout;
class QLabel;

// The caption over a section: its title in small semibold capitals in the secondary colour, a help button
// beside it when there is help, whatever the section puts at the trailing end (a count, say), and a rule
// under it 8 below the row, unless the section has none.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    enum class Rule { below, none };

    SectionHeader(const QString& title, Rule rule, QWidget* parent = nullptr);

    // A help button after the title, its tool tip the help.
    HelpButton* addHelp(const QString& help);
    void addTrailing(QWidget* widget);
    // The row of the title; its height is its own unless a section fixes it.
    QWidget* row() const { return titleRow; }

    static constexpr int ruleGap = 8;

private:
    QWidget* titleRow;
    QHBoxLayout* rowLayout;
    QLabel* label;
};
