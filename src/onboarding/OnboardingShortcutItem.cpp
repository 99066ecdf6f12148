/*
 * Builds one shortcut row with an icon, two texts and either a working recorder or a picture of
 * one. makeRecorderArea() also sets the control field for a working row, and the constructor reads
 * that field afterwards to decide whether to add a warning. In a preview both the recorder and the
 * warning stay null, so callers must check them before use.
 */
#include "onboarding/OnboardingShortcutItem.h"

#include "prefs/general/GeneralKeyboardShortcutView.h"
#include "prefs/general/ShortcutRefusalWarning.h"
#include "shortcuts/KeyboardShortcutView.h"
#include "ui/RoundedBox.h"
#include "ui/ScreenPointerIcon.h"
#include "ui/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Smaller than the 36-pixel icon frame, which leaves 4 pixels free on each side.
constexpr int placeholderDot = 28;

// A circle in the secondary colour, for a row without an icon.
class PlaceholderDot : public QWidget {
public:
    explicit PlaceholderDot(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(placeholderDot, placeholderDot);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The palette is read on each paint, so the dot takes up new system colours without extra
        // code.
        painter.setBrush(Look::withAlpha(Look::secondary(palette()), 0.2));
        painter.drawEllipse(rect());
    }
};
} // namespace

OnboardingShortcutItem::OnboardingShortcutItem(const Content& content, bool forPreview, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(content.label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    // The row sits inside a column so that the warning can later go beneath its full width.
    column->addLayout(row);
    row->setSpacing(12);
    auto* iconBox = new QWidget(this);
    // The frame has the same size whatever icon it holds, so the titles of rows under one another
    // line up.
    iconBox->setFixedSize(iconFrame, iconFrame);
    auto* iconLayout = new QVBoxLayout(iconBox);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconView = makeIcon(content);
    // makeIcon() creates the icon as a child of the item; it is moved into the frame that centres
    // it.
    iconView->setParent(iconBox);
    iconLayout->addWidget(iconView, 0, Qt::AlignCenter);
    row->addWidget(iconBox);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(content.label, this);
    title->setFont(Look::relative(this, 12, QFont::Bold));
    auto* description = new QLabel(content.description, this);
    description->setFont(Look::relative(this, 12, QFont::Light));
    description->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(description);
    row->addLayout(texts, 1);
    row->addSpacing(16);
    QWidget* recorderArea = makeRecorderArea(content.shortcutID, forPreview);
    // The buddy ties the title to its recorder for keyboard and screen reader use. It also makes
    // an ampersand in the title mark a shortcut key, so a literal one must be doubled in
    // content.label.
    title->setBuddy(recorderArea);
    row->addWidget(recorderArea, 0, Qt::AlignRight | Qt::AlignVCenter);
    // This test works only after makeRecorderArea() has run. A preview ends here, with no recorder
    // for a warning to refer to.
    if (!control) return;
    warning = new ShortcutRefusalWarning(content.shortcutID, control, this);
    column->addWidget(warning);
}

QWidget* OnboardingShortcutItem::makeIcon(const Content& content) {
    // The custom picture wins even if iconName is set, and it ignores iconSize. The dot is left
    // for content with neither.
    if (content.useCustomIcon) return new ScreenPointerIcon(content.iconColor, this);
    if (content.iconName) {
        auto* symbol = new SymbolView(*content.iconName, content.iconColor, content.iconSize, this);
        return symbol;
    }
    return new PlaceholderDot(this);
}

QWidget* OnboardingShortcutItem::makeRecorderArea(KeyboardShortcutID shortcutID, bool forPreview) {
    if (!forPreview) {
        control = GeneralKeyboardShortcutView::make(shortcutID, this);
        // Both kinds of row use this size, so a preview has the same layout as a working row.
        control->setFixedSize(recorderWidth, recorderHeight);
        return control;
    }
    auto* area = new QWidget(this);
    area->setFixedSize(recorderWidth, recorderHeight);
    auto* layout = new QHBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new RoundedBox(Look::rowRadius, 1.0, area);
    auto* inside = new QHBoxLayout(box);
    inside->setContentsMargins(12, 4, 12, 4);
    auto* text = new QLabel(QStringLiteral("Click to record"), box);
    text->setFont(Look::caption(this, QFont::Normal));
    Look::makeSecondary(text);
    inside->addWidget(text);
    // The box keeps its natural width at the right of the fixed area, rather than filling it.
    layout->addWidget(box, 0, Qt::AlignRight);
    return area;
}
