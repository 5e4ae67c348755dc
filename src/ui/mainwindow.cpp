#include "mainwindow.h"

#include "failure.h"
#include "flatrows.h"
#include "readprogress.h"
#include "rowfilter.h"
#include "tableviews.h"

#include <QAction>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QStatusBar>
#include <QTreeWidgetItemIterator>

using namespace ostrel;

namespace ostrel {
namespace {

const QString filterIconPath = QStringLiteral(":/Icons/Icons/icons8-filter-50.png");

} // namespace
} // namespace ostrel

MainWindow::MainWindow()
    : m_failureSink(&writeToStandardError),
      m_reporter{[this](const QString &message) { reportFailure(message); },
                 [this](const QString &message) { showStatus(message); },
                 {}},
      m_urlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_readProgress(std::make_unique<ReadProgress>(this))
{
    ui.setupUi(this);
    m_programTitle = windowTitle();

    // Nothing that needs an open database can be reached before one is opened.
    ui.spinBox->hide();
    ui.filterLine->hide();
    ui.dockWidget_tables->hide();
    ui.dockWidget_notes->hide();
    ui.dockWidget_markpoint->hide();

    // A decoration only: the action is connected to nothing.
    ui.filterLine->addAction(QIcon(filterIconPath), QLineEdit::LeadingPosition);

    // The text panes (IP configuration, DNS cache) are evidence: they can be read and copied, not
    // edited, and command output lines up in a fixed-pitch font.
    for (const NavigationView &view : navigationViews()) {
        if (!view.textPane)
            continue;
        QPlainTextEdit *pane = ui.*view.textPane;
        pane->setReadOnly(true);
        pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        pane->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    }

    for (QTreeWidgetItemIterator it(ui.treeWidget_tables); *it; ++it)
        m_navigationEntries.insert((*it)->text(0), *it);

    buildStatusBar();
    buildFailureLabels();
    prepareTableViews();
    setAcceptDrops(true);
    ui.treeWidget_tables->installEventFilter(this);
    ui.markTree->installEventFilter(this);
    ui.markTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui.markTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connectSignals();
}

MainWindow::~MainWindow()
{
    // The dialog of a read still running would outlive nothing: the cursor goes first.
    cur.reset();
    conn.reset();
}

void MainWindow::connectSignals()
{
    connect(ui.filterLine, &QLineEdit::textChanged, this, &MainWindow::Filter);
    connect(ui.actionAdd_database, &QAction::triggered, this, &MainWindow::open_database);
    connect(ui.action_CloseApp, &QAction::triggered, this, &MainWindow::close_app);
    connect(ui.actionSupport, &QAction::triggered, this, &MainWindow::support);
    connect(ui.actionSetMarkPoint, &QAction::triggered, this, &MainWindow::setMarkPoint);
    connect(ui.markTree, &QTreeWidget::itemDoubleClicked, this, &MainWindow::selectMarkPoint);
    connect(ui.markTree, &QWidget::customContextMenuRequested, this, &MainWindow::markPointContextMenu);
    connect(ui.actionAbout, &QAction::triggered, this, &MainWindow::about);

    // Every view's cells go to the notes on a double-click, the USB Storage rows included.
    for (const QTreeWidget *tree : tableViewTrees())
        connect(tree, &QTreeWidget::itemDoubleClicked, this, &MainWindow::copy_to_notes);

    connect(ui.treeWidget_tables, &QTreeWidget::itemDoubleClicked, this, &MainWindow::onTableItemClicked);

    for (const NavigationView &view : navigationViews()) {
        if (view.definition.menu.empty())
            continue;
        QTreeWidget *tree = ui.*view.tree;
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, member = view.tree](const QPoint &point) { showRowMenu(member, point); });
    }

    connect(ui.actionScan_hash, &QAction::triggered, this, &MainWindow::database_scan);
    connect(ui.actionProcess_Tree, &QAction::triggered, this, &MainWindow::process_tree);
    connect(ui.actionSituational_Awareness, &QAction::triggered, this, &MainWindow::situational_awareness);
    connect(ui.actionTimeline, &QAction::triggered, this, &MainWindow::timeline);

    // The notes pane can be put away and brought back; before a database is open there is none.
    connect(ui.actionShowHideNotes, &QAction::triggered, this, [this] {
        if (conn)
            ui.dockWidget_notes->setVisible(ui.dockWidget_notes->isHidden());
    });
}

void MainWindow::buildStatusBar()
{
    m_evidenceField = new QLabel(statusBar());
    m_evidenceField->setObjectName(QStringLiteral("evidenceField"));
    m_rowsField = new QLabel(statusBar());
    m_rowsField->setObjectName(QStringLiteral("rowsField"));
    statusBar()->addPermanentWidget(m_evidenceField);
    statusBar()->addPermanentWidget(m_rowsField);
}

void MainWindow::buildFailureLabels()
{
    for (const QTreeWidget *tree : tableViewTrees()) {
        QWidget *page = tree->parentWidget();
        auto *label = new QLabel(page);
        label->setObjectName(page->objectName() + QStringLiteral("Failure"));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMargin(6);
        label->hide();
        if (auto *layout = qobject_cast<QBoxLayout *>(page->layout()))
            layout->insertWidget(0, label);
        m_failureLabels.insert(page, label);
    }
}

// Table views are flat lists: no space for expand handles, a tooltip for a cut cell, and
// Ctrl+Shift+C copies the selected rows as text. Every row is one line (line feeds are marked), so
// the views take every row's height from the first: otherwise a jump such as Page Up after Ctrl+End
// measures the text of every row above the current one through the delegate, seconds at 100,000 rows.
void MainWindow::prepareTableViews()
{
    for (QTreeWidget *tree : tableViewTrees()) {
        const NavigationView *view = viewShowing(ui, tree);
        prepareFlatRows(*tree, *this, view ? view->table() : QString());
    }
}

EvidenceCursor &MainWindow::cursor()
{
    if (!cur)
        throw Failure(QStringLiteral("no database is open"));
    return *cur;
}

void MainWindow::reportFailure(const QString &message)
{
    statusBar()->showMessage(message);
    if (m_failureSink)
        m_failureSink(message);
}

QString MainWindow::pageFailureText(const QWidget *page) const
{
    const QLabel *label = m_failureLabels.value(page);
    return label && !label->isHidden() ? label->text() : QString();
}

void MainWindow::showPageFailure(QWidget *page, const QString &message)
{
    if (QLabel *label = m_failureLabels.value(page)) {
        label->setText(message);
        label->setVisible(!message.isEmpty());
    }
}

QTreeWidgetItem *MainWindow::navigationEntryForTree(const QTreeWidget *tree) const
{
    const NavigationView *view = viewShowing(ui, tree);
    return view ? m_navigationEntries.value(view->entry()) : nullptr;
}

QList<QTreeWidget *> MainWindow::tableViewTrees() const
{
    QList<QTreeWidget *> trees;
    for (const NavigationView &view : navigationViews()) {
        if (view.tree)
            trees.append(ui.*view.tree);
    }
    return trees;
}

QTreeWidget *MainWindow::tableViewOf(const QString &table) const
{
    // SQLite names ignore ASCII case: a table `process` is the one the Process view reads.
    const NavigationView *view = rowsViewOf(CaseSource::ofTable(table));
    return view ? ui.*view->tree : nullptr;
}

void MainWindow::showOnScreen(QWidget *page, QTreeWidget *tableView, QTreeWidgetItem *entry)
{
    ui.stackedWidget->setCurrentWidget(page);
    currentTreeWidget = tableView;
    m_viewOnScreen = viewName(entry);
    if (entry && ui.treeWidget_tables->currentItem() != entry)
        ui.treeWidget_tables->setCurrentItem(entry);
    if (tableView)
        applyRowFilter(*tableView, ui.filterLine->text());
    updateRowCount();
}

// The view on screen is named in the status bar and the title, so that an entry highlighted by a
// single click in the navigation tree is never taken for the page shown.
void MainWindow::updateRowCount()
{
    const QString dash = QStringLiteral(" \u2014 ");
    QString title = m_programTitle;
    if (database_file)
        title += dash + QFileInfo(*database_file).fileName();
    if (!m_viewOnScreen.isEmpty())
        title += dash + m_viewOnScreen;
    setWindowTitle(title);

    if (!currentTreeWidget) {
        m_rowsField->setText(m_viewOnScreen);
        return;
    }
    const QLocale locale;
    const int rows = currentTreeWidget->topLevelItemCount();
    const int hidden = filteredOutRows(*currentTreeWidget);
    QString count;
    if (hidden == 0)
        count = rows == 1 ? tr("1 row") : tr("%1 rows").arg(locale.toString(rows));
    else
        count = tr("%1 of %2 rows shown").arg(locale.toString(rows - hidden), locale.toString(rows));
    m_rowsField->setText(m_viewOnScreen.isEmpty() ? count : m_viewOnScreen + dash + count);
}

QString MainWindow::viewName(const QTreeWidgetItem *entry)
{
    if (!entry)
        return {};
    const QString text = entry->text(0);
    // Event views are entries named by their event number alone, which says little on its own.
    bool number = false;
    text.toInt(&number);
    return number ? tr("Event %1").arg(text) : text;
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    openEvidence(urls.first().toLocalFile());
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == ui.treeWidget_tables && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Enter opens an entry as a double-click does, and like it folds or unfolds a group.
        if (QTreeWidgetItem *entry = ui.treeWidget_tables->currentItem()) {
            if (entry->childCount() > 0 && (entry->flags() & Qt::ItemIsEnabled))
                entry->setExpanded(!entry->isExpanded());
            onTableItemClicked(entry, 0);
        }
        return true;
    }
    if (watched == ui.markTree && key == Qt::Key_Delete) {
        removeSelectedMarkPoint();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

ReadBatchControl &MainWindow::readBatches()
{
    return *m_readProgress;
}

void MainWindow::runRowMenuEntry(const RowMenuEntry &entry, const QString &cell)
{
    switch (entry.action) {
    case RowAction::ProcessInformation:
        return contextMenuProcessInformation(cell);
    case RowAction::LoadedModules:
        return contextMenuProcessModules(cell, 0);
    case RowAction::TcpConnections:
        return contextMenuProcessModules(cell, 1);
    case RowAction::FileAttributes:
        return contextMenuFileAttributes(cell);
    case RowAction::VirusTotalLookup:
        return contextMenuVTScan(cell);
    case RowAction::IpInfoLookup:
        return contextMenuIPInfo(cell);
    }
}
