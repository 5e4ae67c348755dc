#include "mainwindow.h"

#include <QAction>
#include <QIcon>

namespace {

const QString filterIconPath = QStringLiteral(":/Icons/Icons/icons8-filter-50.png");

} // namespace

MainWindow::MainWindow()
{
    ui.setupUi(this);

    // Nothing that needs an open database can be reached before one is opened.
    ui.spinBox->hide();
    ui.filterLine->hide();
    ui.dockWidget_tables->hide();
    ui.dockWidget_notes->hide();
    ui.dockWidget_markpoint->hide();

    // A decoration only: the action is connected to nothing.
    ui.filterLine->addAction(QIcon(filterIconPath), QLineEdit::LeadingPosition);

    connectSignals();
}

MainWindow::~MainWindow() = default;

void MainWindow::connectSignals()
{
    connect(ui.filterLine, &QLineEdit::textChanged, this, &MainWindow::Filter);
    connect(ui.actionAdd_database, &QAction::triggered, this, &MainWindow::open_database);
    connect(ui.action_CloseApp, &QAction::triggered, this, &MainWindow::close_app);
    connect(ui.actionSupport, &QAction::triggered, this, &MainWindow::support);
    connect(ui.actionSetMarkPoint, &QAction::triggered, this, &MainWindow::setMarkPoint);
    connect(ui.markTree, &QTreeWidget::itemDoubleClicked, this, &MainWindow::selectMarkPoint);
    connect(ui.actionAbout, &QAction::triggered, this, &MainWindow::about);

    const QTreeWidget *noteSources[] = {
        ui.caseTree, ui.processTree, ui.modulesTree, ui.servicesTree, ui.driversTree,
        ui.windowsTree, ui.schedulerTree, ui.officeTree, ui.rdp1158Tree, ui.rdp1149Tree,
        ui.defender1116Tree, ui.account4624Tree, ui.account4625Tree, ui.account4726Tree,
        ui.account4720Tree, ui.account4798Tree, ui.scheduler4698Tree, ui.scheduler4699Tree,
        ui.service4697Tree, ui.service7045Tree, ui.clean1102Tree, ui.newprocess4688Tree,
        ui.usersTree, ui.sysinfoTree, ui.arpTree, ui.firewallTree, ui.sharesTree, ui.routeTree,
        ui.tcpTree, ui.udpTree, ui.autorunTree, ui.prefetchTree, ui.disksTree, ui.runTree,
        ui.firefoxTree, ui.chromeTree, ui.edgeTree, ui.thunderbirdTree,
        // The USB Storage rows are evidence like any other: their cells go to the notes too.
        ui.usbTree,
    };
    for (const QTreeWidget *tree : noteSources)
        connect(tree, &QTreeWidget::itemDoubleClicked, this, &MainWindow::copy_to_notes);

    connect(ui.treeWidget_tables, &QTreeWidget::itemDoubleClicked, this, &MainWindow::onTableItemClicked);

    const std::pair<QTreeWidget *, void (MainWindow::*)(const QPoint &)> rowMenus[] = {
        {ui.processTree, &MainWindow::processContextMenu}, {ui.windowsTree, &MainWindow::windowsContextMenu},
        {ui.tcpTree, &MainWindow::tcpContextMenu},         {ui.udpTree, &MainWindow::udpContextMenu},
        {ui.modulesTree, &MainWindow::modulesContextMenu},
    };
    for (const auto &[tree, slot] : rowMenus) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this, slot);
    }

    // The notes pane can be put away and brought back; before a database is open there is none.
    connect(ui.actionShowHideNotes, &QAction::triggered, this, [this] {
        if (conn)
            ui.dockWidget_notes->setVisible(ui.dockWidget_notes->isHidden());
    });
}
