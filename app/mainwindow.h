/*
 * Joins the widgets of the main form to the one evidence database that is open. The constructor
 * builds the widgets, hides those that need a database, then routes menu, filter and tree signals
 * to the public slots. The slots work on shared window state: the connection, its cursor and the
 * list of marks.
 */
#pragma once

#include "evidencedatabase.h"
#include "ui_mainform.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// A bookmarked cell: the table view, the page shown when it was set and the cell's position.
struct MarkPoint
{
    QTreeWidget *view;
    QWidget *page;
    int row;
    int column;
    // Not owned: a QTreeWidget deletes its items when it is cleared, so a mark must not outlive
    // the rows it points to.
    QTreeWidgetItem *item;
};

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    Ui_MainWindow ui;

    // Window state shared by the operations below; "absent" is an empty optional or a null pointer.
    std::optional<QString> database_file;
    // Declared before cur so that cur, which keeps a plain pointer to this database, is destroyed
    // first; keep that order when replacing them.
    std::unique_ptr<EvidenceDatabase> conn;
    std::unique_ptr<EvidenceCursor> cur;
    QTreeWidget *currentTreeWidget = nullptr;
    int limit = 1000;
    QList<MarkPoint> mark_point_list;
    std::optional<QIcon> currentMenuIcon;
    std::optional<QString> currentMenuText;

    // The cursor of the open database; throws DatabaseError when none is open.
    EvidenceCursor &cursor();

public slots:
    void open_database();
    void activateWidgets();
    void close_app();
    void about();
    void support();

    // Runs on a double click in treeWidget_tables, not on a single one.
    void onTableItemClicked(QTreeWidgetItem *item, int column);
    // Connected to textChanged, so it runs on every edit, including text set or cleared by code.
    void Filter(const QString &text);
    void copy_to_notes(QTreeWidgetItem *item, int column);
    void setMarkPoint();
    void selectMarkPoint();

    void load_case_page();
    void load_process_page();
    void load_services_page();
    void load_modules();
    void load_windows();
    void load_drivers();
    void load_office();
    void load_rdp1158();
    void load_rdp1149();
    void load_defender1116();
    void load_account4624();
    void load_account4625();
    void load_account4720();
    void load_account4726();
    void load_account4798();
    void load_clean1102();
    void load_newprocess4688();
    void load_service_7045();
    void load_service_4697();
    void load_scheduler4698();
    void load_scheduler4699();
    void load_users();
    void load_sysinfo();
    void load_arp();
    void load_firewall();
    void load_shares();
    void load_route();
    void load_tcp();
    void load_udp();
    void load_firefox();
    void load_chrome();
    void load_edge();
    void load_thunderbird();
    void load_autorun();
    void load_prefetch();
    void load_disks();
    void load_usb();
    void load_run();

    void load_ipconfig();
    void load_dns();
    void load_screen_page();
    void load_tasks();

    // For a tree widget Qt gives the point in viewport coordinates: itemAt takes it as is, while a
    // menu needs it mapped to global ones.
    void processContextMenu(const QPoint &point);
    void windowsContextMenu(const QPoint &point);
    void tcpContextMenu(const QPoint &point);
    void udpContextMenu(const QPoint &point);
    void modulesContextMenu(const QPoint &point);
    void contextMenuProcessInformation(const QString &pid);
    void contextMenuVTScan(const QString &text);
    void contextMenuIPInfo(const QString &ip);
    void contextMenuProcessModules(const QString &pid = QStringLiteral("0"), int table = 0);
    void contextMenuFileAttributes(const QString &attr);

private:
    // Call once, after setupUi has created the widgets; a second call would make each slot run
    // twice per signal.
    void connectSignals();
    // Takes a pointer to a member of the form, such as &Ui_MainWindow::tcpTree, not the widget
    // itself.
    void showTableView(QTreeWidget *Ui_MainWindow::*tree);
    void forgetViewedEvidence();
    void showTextView(QWidget *page, QPlainTextEdit *editor, const QString &sql);
    // A side file's path: the file name in the folder of the open database.
    QString sideFilePath(const QString &fileName) const;
};
