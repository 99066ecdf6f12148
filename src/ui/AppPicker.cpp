/*
 * Builds two columns of lists over one model and refills them from it. Typed search text goes to
 * the model, and the rows follow when the model's owner calls showSearch(); showSelection() does
 * the same for the chosen applications. The column builders set the member pointers that the rest
 * of the constructor and both show methods use, so they run first.
 */
#include "ui/AppPicker.h"

#include "ui/AllAppsList.h"
#include "ui/AppListModel.h"
#include "ui/AppPickerModel.h"
#include "ui/CountBadge.h"
#include "ui/Divider.h"
#include "ui/Look.h"
#include "ui/MonitoredAppsList.h"
#include "ui/SearchField.h"
#include "ui/SectionHeader.h"
#include "ui/SymbolButton.h"
#include "ui/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QVBoxLayout* column(QWidget* widget, QMargins margins, int spacing) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Left to its default, a QLabel guesses from the text whether it is markup.
    label->setTextFormat(Qt::PlainText);
    Look::makeSecondary(label);
    return label;
}

} // namespace

AppPicker::AppPicker(AppPickerModel& model, const Style& style, QWidget* parent)
    : QWidget(parent)
    , model(model)
    , style(style)
    , allRows(std::make_unique<AppListModel>(model, true))
    , monitoredRows(std::make_unique<AppListModel>(model, false)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(allAppsColumn(), 1);
    layout->addWidget(new Divider(Qt::Vertical, this));
    layout->addWidget(monitoredAppsColumn(), 1);
    if (style.listLeastRows > 0) {
        allList->askForEveryRow(style.listLeastRows);
        monitoredList->askForEveryRow(style.listLeastRows);
    }
    // The second call carries on from where the first put allList, which gives the order search
    // field, all apps, monitored apps.
    setTabOrder(search->lineEdit(), allList);
    setTabOrder(allList, monitoredList);
    // The bare name model would mean the constructor's parameter, which the lambda does not
    // capture, so the member is named through this.
    connect(search, &SearchField::textEdited, this,
            [this](const QString& text) { this->model.setSearchText(text); });
    // Fills the lists, the count and the notes' visibility from the model's present state, without
    // waiting for a first change.
    showSearch();
    showSelection();
}

// Defined here because the header only declares AppListModel, and unique_ptr needs the complete
// type to delete it.
AppPicker::~AppPicker() = default;

QWidget* AppPicker::allAppsColumn() {
    auto* widget = new QWidget(this);
    QVBoxLayout* layout = column(widget, style.allAppsMargins, style.columnSpacing);
    auto* header = new SectionHeader(
        tr("ALL APPS"), style.ruledHeaders ? SectionHeader::Rule::below : SectionHeader::Rule::none, widget);
    if (style.headerHeight > 0) header->row()->setFixedHeight(style.headerHeight);
    layout->addWidget(header);
    layout->addSpacing(style.searchGap);
    search = new SearchField(tr("Search apps..."), style.searchRadius, widget);
    search->lineEdit()->setAccessibleName(tr("Search apps"));
    layout->addWidget(search);
    layout->addSpacing(style.searchGap);

    allList = new AllAppsList(model, *allRows, style.rows, style.installedRowsHover, widget);
    allList->setAccessibleName(tr("All apps"));
    allList->setVerticalScrollBarPolicy(style.listScrollBars);
    noMatch = secondaryLabel(tr("No apps match your search"), widget);
    QFont italic = noMatch->font();
    italic.setItalic(true);
    noMatch->setFont(italic);
    noMatch->setAlignment(style.noMatchAlignment | Qt::AlignTop);
    // The note stays out of the layout: setNote() lays it over the list, and the list places it
    // again when it moves or is resized.
    allList->setNote(noMatch, style.noMatchMargin);
    layout->addWidget(allList, 1);
    return widget;
}

QWidget* AppPicker::monitoredAppsColumn() {
    auto* widget = new QWidget(this);
    QVBoxLayout* layout = column(widget, style.monitoredMargins, style.columnSpacing);
    auto* header = new SectionHeader(
        tr("MONITORED APPS"), style.ruledHeaders ? SectionHeader::Rule::below : SectionHeader::Rule::none,
        widget);
    if (style.headerHeight > 0) header->row()->setFixedHeight(style.headerHeight);
    badge = new CountBadge(style.badgePadding);
    header->addTrailing(badge);
    layout->addWidget(header);
    layout->addSpacing(style.monitoredListGap);

    monitoredList = new MonitoredAppsList(model, *monitoredRows, style.rows, widget);
    monitoredList->setAccessibleName(tr("Monitored apps"));
    monitoredList->setVerticalScrollBarPolicy(style.listScrollBars);
    monitoredList->setAccessibleDescription(tr("Delete stops monitoring the current app"));
    empty = emptyState();
    empty->setParent(widget);
    monitoredList->setNote(empty, style.empty.topMargin);
    layout->addWidget(monitoredList, 1);
    return widget;
}

// Returns the note without a parent, so the caller has to give it one to take over its lifetime.
QWidget* AppPicker::emptyState() {
    auto* note = new QWidget;
    auto* layout = new QVBoxLayout(note);
    layout->setContentsMargins(0, 0, 0, style.empty.bottomMargin);
    layout->setSpacing(8);
    auto* symbol = new SymbolView(style.empty.symbol, Look::secondary, style.empty.symbolSide, note);
    symbol->setOpacity(style.empty.symbolOpacity);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    if (!style.empty.title.isEmpty())
        layout->addWidget(secondaryLabel(style.empty.title, note), 0, Qt::AlignHCenter);
    QLabel* hint = secondaryLabel(style.empty.hint, note);
    hint->setFont(Look::caption(this, QFont::Normal));
    hint->setAlignment(Qt::AlignHCenter);
    // Wrapping makes the note's height depend on its width, which is why AppListView asks it for
    // heightForWidth() before placing it.
    hint->setWordWrap(true);
    layout->addWidget(hint);
    return note;
}

void AppPicker::showSearch() {
    search->setText(model.searchText());
    allRows->setApps(model.filteredApps());
    allList->showTicks();
    // Both conditions are needed: an empty list without search text means there is nothing to
    // list, not that a search failed.
    noMatch->setVisible(allRows->rowCount() == 0 && !model.searchText().isEmpty());
}

// A changed choice leaves the left list's rows in place and only has their check states read
// again, while the right list is reset with the new rows. With 3 chosen the badge gets 3 and the
// note is hidden; with 0 the note appears.
void AppPicker::showSelection() {
    allRows->selectionDidChange();
    allList->showTicks();
    monitoredRows->setApps(model.selectedApps());
    const qsizetype count = model.selectedApps().size();
    badge->setCount(count);
    badge->setAccessibleName(tr("Monitored apps: %1").arg(count));
    empty->setVisible(count == 0);
}

void AppPicker::paintEvent(QPaintEvent*) {
    if (style.boxOpacity <= 0) return;
    QPainter painter(this);
    Look::fillRounded(painter, rect(), Look::boxRadius,
                      Look::withAlpha(Look::controlBackground(palette()), style.boxOpacity));
}
