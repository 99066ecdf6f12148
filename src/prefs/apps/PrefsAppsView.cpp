#include "prefs/apps/PrefsAppsView.h"

#include "prefs/apps/AppsViewModel.h"
#include "ui/AllAppsList.h"
#include "ui/AppListModel.h"
#include "ui/MonitoredAppsList.h"
#include "ui/SymbolIcon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int headerHeight = 20;
constexpr int headerGap = 8;
constexpr int searchGap = 12;

QColor secondary(const QWidget* widget) {
    return widget->palette().color(QPalette::PlaceholderText);
}

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondary(parent));
    label->setPalette(palette);
    return label;
}

QFont captionFont(const QWidget* widget, QFont::Weight weight) {
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setWeight(weight);
    return font;
}

QLabel* columnTitle(const QString& text, QWidget* parent) {
    QLabel* title = secondaryLabel(text, parent);
    title->setFont(captionFont(parent, QFont::DemiBold));
    return title;
}

QFrame* divider(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Mid));
    line->setPalette(palette);
    return line;
}

QVBoxLayout* column(QWidget* widget, QMargins margins) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* header(QVBoxLayout* parentLayout, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setFixedHeight(headerHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    parentLayout->addWidget(row);
    parentLayout->addSpacing(headerGap);
    return layout;
}

} // namespace

PrefsAppsView::PrefsAppsView(QWidget* parent)
    : QWidget(parent)
    , apps(std::make_unique<AppsViewModel>())
    , allRows(std::make_unique<AppListModel>(*apps, true))
    , monitoredRows(std::make_unique<AppListModel>(*apps, false)) {
    // The window keeps its panel width (584); the two columns share what it gives.
    setMinimumHeight(minimumPaneSize.height());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(allAppsColumn(), 1);
    layout->addWidget(divider(QFrame::VLine, this));
    layout->addWidget(monitoredAppsColumn(), 1);
    setTabOrder(search, clearSearch);
    setTabOrder(clearSearch, allList);
    setTabOrder(allList, monitoredList);

    connect(apps.get(), &AppsViewModel::searchTextChanged, this, &PrefsAppsView::showSearch);
    connect(apps.get(), &AppsViewModel::allAppsChanged, this, &PrefsAppsView::showSearch);
    connect(apps.get(), &AppsViewModel::selectedAppsChanged, this, &PrefsAppsView::showSelection);
    showSearch();
    showSelection();
}

PrefsAppsView::~PrefsAppsView() = default;

QWidget* PrefsAppsView::allAppsColumn() {
    auto* widget = new QWidget(this);
    QVBoxLayout* layout = column(widget, QMargins(24, 24, 16, 24));
    header(layout, widget)->addWidget(columnTitle(tr("ALL APPS"), widget));
    layout->addWidget(divider(QFrame::HLine, widget));
    layout->addSpacing(searchGap);

    auto* box = new QFrame(widget);
    box->setObjectName(QStringLiteral("searchBox"));
    box->setStyleSheet(QStringLiteral("QFrame#searchBox { background: palette(base); border-radius: 8px; }"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 8, 8, 8);
    auto* glass = new QLabel(box);
    glass->setPixmap(SymbolIcon::icon(SymbolIcon::Symbol::magnifyingGlass, secondary(this)).pixmap(14, 14));
    row->addWidget(glass);
    search = new QLineEdit(box);
    search->setFrame(false);
    search->setPlaceholderText(tr("Search apps..."));
    search->setAccessibleName(tr("Search apps"));
    search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    row->addWidget(search, 1);
    clearSearch = new QToolButton(box);
    clearSearch->setAutoRaise(true);
    clearSearch->setIcon(SymbolIcon::icon(SymbolIcon::Symbol::xmarkCircleFill, secondary(this)));
    clearSearch->setIconSize(QSize(14, 14));
    clearSearch->setAccessibleName(tr("Clear search"));
    clearSearch->setToolTip(tr("Clear search"));
    // Its place is kept while it is hidden, so the field does not change height as text comes and goes.
    QSizePolicy keepPlace = clearSearch->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    clearSearch->setSizePolicy(keepPlace);
    clearSearch->hide();
    row->addWidget(clearSearch);
    layout->addWidget(box);
    layout->addSpacing(searchGap);
    connect(search, &QLineEdit::textEdited, apps.get(), &AppsViewModel::setSearchText);
    connect(clearSearch, &QToolButton::clicked, this, [this] {
        apps->setSearchText(QString());
        search->setFocus();
    });

    allList = new AllAppsList(*apps, *allRows, widget);
    allList->setAccessibleName(tr("All apps"));
    noMatch = secondaryLabel(tr("No apps match your search"), widget);
    QFont italic = noMatch->font();
    italic.setItalic(true);
    noMatch->setFont(italic);
    allList->setNote(noMatch);
    layout->addWidget(allList, 1);
    return widget;
}

QWidget* PrefsAppsView::monitoredAppsColumn() {
    auto* widget = new QWidget(this);
    QVBoxLayout* layout = column(widget, QMargins(16, 24, 24, 24));
    QHBoxLayout* title = header(layout, widget);
    title->addWidget(columnTitle(tr("MONITORED APPS"), widget));
    title->addStretch(1);
    badge = secondaryLabel(QString(), widget);
    badge->setFont(captionFont(widget, QFont::Medium));
    badge->setObjectName(QStringLiteral("countBadge"));
    badge->setStyleSheet(QStringLiteral(
        "QLabel#countBadge { background: palette(base); border-radius: 4px; padding: 2px 8px; }"));
    badge->setAccessibleDescription(tr("Number of monitored apps"));
    title->addWidget(badge);
    layout->addWidget(divider(QFrame::HLine, widget));
    layout->addSpacing(searchGap);

    monitoredList = new MonitoredAppsList(*apps, *monitoredRows, widget);
    monitoredList->setAccessibleName(tr("Monitored apps"));
    monitoredList->setAccessibleDescription(tr("Delete stops monitoring the current app"));

    empty = new QWidget(widget);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 20, 0, 20);
    emptyLayout->setSpacing(8);
    auto* symbol = new QLabel(empty);
    symbol->setPixmap(
        SymbolIcon::icon(SymbolIcon::Symbol::appBadgeCheckmark, secondary(this)).pixmap(24, 24));
    emptyLayout->addWidget(symbol, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(secondaryLabel(tr("No apps selected"), empty), 0, Qt::AlignHCenter);
    QLabel* hint = secondaryLabel(tr("Select apps from the left to monitor them"), empty);
    hint->setFont(captionFont(this, QFont::Normal));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    emptyLayout->addWidget(hint);
    monitoredList->setNote(empty);
    layout->addWidget(monitoredList, 1);
    return widget;
}

void PrefsAppsView::showSearch() {
    if (search->text() != apps->searchText()) search->setText(apps->searchText());
    clearSearch->setVisible(!apps->searchText().isEmpty());
    allRows->setApps(apps->filteredApps());
    allList->showTicks();
    noMatch->setVisible(allRows->rowCount() == 0 && !apps->searchText().isEmpty());
}

void PrefsAppsView::showSelection() {
    allRows->selectionDidChange();
    allList->showTicks();
    monitoredRows->setApps(apps->selectedApps());
    badge->setText(QString::number(apps->selectedApps().size()));
    empty->setVisible(apps->selectedApps().isEmpty());
}
