#include "onboarding/OnboardingAppSelectionView.h"

#include "onboarding/OnboardingStepTitle.h"
#include "onboarding/OnboardingViewModel.h"
#include "ui/CaptionLabel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int bundleRole = Qt::UserRole;
const QString removeProperty = QStringLiteral("removeButton");

QListWidget* makeList(const QString& name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setAccessibleName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setIconSize(QSize(20, 20));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideRight);
    list->setSpacing(1);
    return list;
}

WatchedApp appOf(const OnboardingViewModel& viewModel, const QString& bundleID, bool fromSelection) {
    const QList<WatchedApp>& apps = fromSelection ? viewModel.selectedApps() : viewModel.allApps();
    for (const WatchedApp& app : apps) {
        if (app.bundleID == bundleID) return app;
    }
    return {};
}

bool isSelected(const OnboardingViewModel& viewModel, const QString& bundleID) {
    return !appOf(viewModel, bundleID, true).bundleID.isEmpty();
}

} // namespace

OnboardingAppSelectionView::OnboardingAppSelectionView(OnboardingViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel(viewModel) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeStepTitle(QStringLiteral("Pick the apps you'd like to monitor"), this));
    column->addSpacing(8);
    column->addWidget(makeStepText(
        QStringLiteral(
            "When a monitored app triggers a notification or needs your attention, you'll see its icon "
            "appear by your mouse pointer. When you open that app to check on it, the icon by your mouse "
            "pointer will automatically disappear.\n\nYou can change which apps are monitored by "
            "Quillmere any time by going to Settings > Apps."),
        12, this));
    column->addSpacing(50);

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("appBox"));
    box->setStyleSheet(
        QStringLiteral("#appBox { background: rgba(127, 127, 127, 0.12); border-radius: 8px; }"));
    box->setMaximumHeight(300);
    auto* panes = new QHBoxLayout(box);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    panes->addWidget(makeAllAppsPane(), 1);
    auto* divider = new QFrame(box);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    panes->addWidget(divider);
    panes->addWidget(makeSelectedPane(), 1);
    column->addWidget(box, 1);
    column->addStretch(0);

    connect(&viewModel, &OnboardingViewModel::searchTextChanged, this, [this](const QString& text) {
        if (searchField->text() != text) searchField->setText(text);
        refreshAllApps();
    });
    connect(&viewModel, &OnboardingViewModel::appsChanged, this, [this] {
        refreshChecks();
        refreshSelected();
    });
    searchField->setText(viewModel.searchText());
    refreshAllApps();
    refreshSelected();
}

QWidget* OnboardingAppSelectionView::makeAllAppsPane() {
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(captionLabel(QStringLiteral("ALL APPS"), pane));

    auto* search = new QFrame(pane);
    search->setObjectName(QStringLiteral("searchBox"));
    search->setStyleSheet(QStringLiteral("#searchBox { background: palette(base); border-radius: 6px; }"));
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(8, 4, 8, 4);
    auto* glass = new QLabel(QStringLiteral("🔍"), search);
    glass->setForegroundRole(QPalette::PlaceholderText);
    searchRow->addWidget(glass);
    searchField = new QLineEdit(search);
    searchField->setPlaceholderText(QStringLiteral("Search apps..."));
    searchField->setAccessibleName(QStringLiteral("Search apps"));
    searchField->setFrame(false);
    searchRow->addWidget(searchField, 1);
    clearButton = new QToolButton(search);
    clearButton->setText(QStringLiteral("✕"));
    clearButton->setAccessibleName(QStringLiteral("Clear search"));
    clearButton->setAutoRaise(true);
    searchRow->addWidget(clearButton);
    column->addWidget(search);
    connect(searchField, &QLineEdit::textEdited, &viewModel, &OnboardingViewModel::setSearchText);
    connect(clearButton, &QToolButton::clicked, &viewModel, [this] { viewModel.setSearchText(QString()); });

    allAppsList = makeList(QStringLiteral("All apps"), pane);
    allAppsList->viewport()->installEventFilter(this);
    connect(allAppsList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // The list is not changed while it reports a change of its own.
        const QString bundleID = item->data(bundleRole).toString();
        const bool checked = item->checkState() == Qt::Checked;
        QTimer::singleShot(0, this, [this, bundleID, checked] {
            if (checked != isSelected(viewModel, bundleID))
                viewModel.toggleApp(appOf(viewModel, bundleID, false));
        });
    });
    column->addWidget(allAppsList, 1);
    noMatches = new QLabel(QStringLiteral("No apps match your search"), pane);
    noMatches->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noMatches->setForegroundRole(QPalette::PlaceholderText);
    QFont italic = noMatches->font();
    italic.setItalic(true);
    noMatches->setFont(italic);
    noMatches->setContentsMargins(0, 12, 0, 12);
    column->addWidget(noMatches);
    return pane;
}

QWidget* OnboardingAppSelectionView::makeSelectedPane() {
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(captionLabel(QStringLiteral("MONITORED APPS"), pane));
    header->addStretch(1);
    selectedCount = captionLabel(QStringLiteral("0"), pane);
    selectedCount->setObjectName(QStringLiteral("selectedCount"));
    selectedCount->setStyleSheet(QStringLiteral(
        "#selectedCount { background: palette(base); border-radius: 4px; padding: 2px 6px; }"));
    header->addWidget(selectedCount);
    column->addLayout(header);

    selectedStack = new QStackedWidget(pane);
    selectedList = makeList(QStringLiteral("Monitored apps"), selectedStack);
    selectedList->installEventFilter(this);
    selectedStack->addWidget(selectedList);
    emptyState = new QWidget(selectedStack);
    auto* empty = new QVBoxLayout(emptyState);
    empty->setContentsMargins(0, 40, 0, 0);
    empty->setSpacing(8);
    auto* plus = new QLabel(QStringLiteral("⊕"), emptyState);
    QFont large = plus->font();
    large.setPointSize(26);
    plus->setFont(large);
    plus->setAlignment(Qt::AlignHCenter);
    plus->setForegroundRole(QPalette::PlaceholderText);
    empty->addWidget(plus);
    auto* hint = captionLabel(QStringLiteral("Select apps from the left"), emptyState);
    hint->setAlignment(Qt::AlignHCenter);
    empty->addWidget(hint);
    empty->addStretch(1);
    selectedStack->addWidget(emptyState);
    column->addWidget(selectedStack, 1);
    return pane;
}

QString OnboardingAppSelectionView::shownName(const QString& displayName) {
    if (displayName.endsWith(QStringLiteral(".app"))) return displayName.chopped(4);
    return displayName;
}

void OnboardingAppSelectionView::refreshAllApps() {
    const QSignalBlocker blocker(allAppsList);
    const QString current =
        allAppsList->currentItem() ? allAppsList->currentItem()->data(bundleRole).toString() : QString();
    allAppsList->clear();
    for (const WatchedApp& app : viewModel.filteredApps()) {
        auto* item = new QListWidgetItem(shownName(app.displayName), allAppsList);
        item->setData(bundleRole, app.bundleID);
        if (app.icon) item->setIcon(*app.icon);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(isSelected(viewModel, app.bundleID) ? Qt::Checked : Qt::Unchecked);
        if (app.bundleID == current) allAppsList->setCurrentItem(item);
    }
    const bool nothingMatches = allAppsList->count() == 0 && !viewModel.searchText().isEmpty();
    noMatches->setVisible(nothingMatches);
    allAppsList->setVisible(!nothingMatches);
    clearButton->setVisible(!viewModel.searchText().isEmpty());
}

void OnboardingAppSelectionView::refreshChecks() {
    const QSignalBlocker blocker(allAppsList);
    for (int row = 0; row < allAppsList->count(); ++row) {
        QListWidgetItem* item = allAppsList->item(row);
        item->setCheckState(isSelected(viewModel, item->data(bundleRole).toString()) ? Qt::Checked
                                                                                     : Qt::Unchecked);
    }
}

void OnboardingAppSelectionView::refreshSelected() {
    selectedList->clear();
    for (const WatchedApp& app : viewModel.selectedApps()) {
        auto* item = new QListWidgetItem(selectedList);
        item->setData(bundleRole, app.bundleID);
        item->setData(Qt::AccessibleTextRole, shownName(app.displayName));
        auto* row = new QWidget(selectedList);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 2, 8, 2);
        layout->setSpacing(10);
        if (app.icon) {
            auto* icon = new QLabel(row);
            icon->setPixmap(app.icon->pixmap(20, 20));
            layout->addWidget(icon);
        }
        auto* name = new QLabel(row);
        name->setTextFormat(Qt::PlainText);
        name->setText(name->fontMetrics().elidedText(shownName(app.displayName), Qt::ElideRight, 180));
        layout->addWidget(name, 1);
        auto* remove = new QToolButton(row);
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        remove->setAccessibleName(QStringLiteral("Remove %1").arg(shownName(app.displayName)));
        remove->setVisible(false);
        row->setProperty(removeProperty.toUtf8(), QVariant::fromValue<QObject*>(remove));
        row->installEventFilter(this);
        layout->addWidget(remove);
        connect(remove, &QToolButton::clicked, &viewModel, [this, app] { viewModel.removeApp(app); });
        item->setSizeHint(row->sizeHint());
        selectedList->setItemWidget(item, row);
    }
    selectedCount->setText(QString::number(viewModel.selectedApps().size()));
    selectedCount->setAccessibleName(
        QStringLiteral("Monitored apps: %1").arg(viewModel.selectedApps().size()));
    selectedStack->setCurrentWidget(viewModel.selectedApps().isEmpty() ? emptyState : selectedList);
}

void OnboardingAppSelectionView::toggleItem(QListWidgetItem* item) {
    viewModel.toggleApp(appOf(viewModel, item->data(bundleRole).toString(), false));
}

void OnboardingAppSelectionView::removeSelectedRow(int row) {
    if (QListWidgetItem* item = selectedList->item(row))
        viewModel.removeApp(appOf(viewModel, item->data(bundleRole).toString(), true));
}

// A click anywhere on a row toggles it, as the check box does; Delete removes a monitored app; the remove
// button of a monitored app shows while the pointer is over its row.
bool OnboardingAppSelectionView::eventFilter(QObject* watched, QEvent* event) {
    if (allAppsList && watched == allAppsList->viewport() &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            if (QListWidgetItem* item = allAppsList->itemAt(mouse->position().toPoint())) toggleItem(item);
        }
        return true;
    }
    if (watched == selectedList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            removeSelectedRow(selectedList->currentRow());
            return true;
        }
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        if (auto* remove =
                qobject_cast<QWidget*>(watched->property(removeProperty.toUtf8()).value<QObject*>()))
            remove->setVisible(event->type() == QEvent::Enter);
    }
    return QWidget::eventFilter(watched, event);
}
