/*
 * Stacks a title row over an optional divider. The row starts as the title and a stretch; addHelp
 * inserts before the stretch and addTrailing appends after it, so the two may be called in either
 * order.
 */
#include "ui/SectionHeader.h"

#include "ui/Divider.h"
#include "ui/HelpButton.h"
#include "ui/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SectionHeader::SectionHeader(const QString& title, Rule rule, QWidget* parent)
    : QWidget(parent)
    , titleRow(new QWidget(this))
    , rowLayout(new QHBoxLayout(titleRow))
    , label(new QLabel(title, titleRow)) {
    // Characters that look like markup in a title are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Look::caption(this, QFont::DemiBold));
    Look::makeSecondary(label);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(6);
    rowLayout->addWidget(label);
    rowLayout->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleRow);
    if (rule == Rule::below) {
        column->addSpacing(ruleGap);
        column->addWidget(new Divider(Qt::Horizontal, this));
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

HelpButton* SectionHeader::addHelp(const QString& help) {
    auto* button = new HelpButton(help, titleRow);
    // Index 1 is the place right after the title; a second call would put its button before the
    // first one's.
    rowLayout->insertWidget(1, button);
    return button;
}

void SectionHeader::addTrailing(QWidget* widget) {
    widget->setParent(titleRow);
    rowLayout->addWidget(widget);
}
