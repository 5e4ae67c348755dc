#pragma once
// The public names of MainWindow are a contract: test suites outside this project call and read
// them, so none is renamed, removed or changed in form. They are the form `ui`, the state fields,
// the slots of the window's actions, views and menus, and the calls those suites build on:
// openEvidence, cursor, reportFailure, setFailureSink, readProgress, pageFailureText and
// setUrlOpener. Two blocks below are public for our own code alone and say so: the Tools slots,
// which the form's actions need, and navigationEntry. Anything else stays out of the public part:
// dialogs reach the window through CaseHost, and helpers live in the private part or in files of
// their own.

#include "casehost.h"
#include "evidencedatabase.h"
#include "slotguard.h"
#include "toolwindows.h"
#include "ui_mainform.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QUrl;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {
class ReadProgress;
struct NavigationView;
struct Timeline;
} // namespace ostrel

// A bookmarked cell: the table view, the page that holds it and the cell's position.
struct MarkPoint
{
    QTreeWidget *view;
    QWidget *page;
    int row;
    int column;
    QTreeWidgetItem *item;
};

class MainWindow : public QMainWindow, public ostrel::CaseHost
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    Ui_MainWindow ui;

    // Window state shared by the operations below; "absent" is an empty optional or a null pointer.
    std::optional<QString> database_file;
    std::unique_ptr<ostrel::EvidenceDatabase> conn;
    std::unique_ptr<ostrel::EvidenceCursor> cur;
    // The table view on screen; none while a page that is not a table view is shown.
    QTreeWidget *currentTreeWidget = nullptr;
    int limit = 1000;
    QList<MarkPoint> mark_point_list;
    std::optional<QIcon> currentMenuIcon;
    std::optional<QString> currentMenuText;

    // The cursor of the open database; throws Failure when none is open.
    ostrel::EvidenceCursor &cursor() override;
    // Shows a failure in the status bar and hands it to the failure sink (standard error unless
    // replaced, as tests do to record what was reported).
    void reportFailure(const QString &message) override;
    void setFailureSink(ostrel::FailureReporter sink) { m_failureSink = std::move(sink); }
    ostrel::ReadProgress &readProgress() { return *m_readProgress; }
    // The text on the page of a table view whose read failed; empty when there is none.
    QString pageFailureText(const QWidget *page) const;
    // Hands an outside page or a mail to the desktop; false when nothing could take it. Tests
    // replace it to see what would be opened and to make the hand-over fail.
    using UrlOpener = std::function<bool(const QUrl &)>;
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    // Public for our own suites and the fuzzer alone, not part of the contract (the dialogs reach
    // these through CaseHost, in cells of the case). The navigation entry with this text, or nullptr.
    QTreeWidgetItem *navigationEntry(const QString &text) const { return m_navigationEntries.value(text); }
    // The navigation entry that opens a table view (the Task Scheduler view included).
    QTreeWidgetItem *navigationEntryForTree(const QTreeWidget *tree) const;
    // The table view that shows this table of the evidence database, or nullptr.
    QTreeWidget *tableViewOf(const QString &table) const;
    // Shows a table view with one of its cells current and in sight, as a mark-point jump does.
    void showCell(QTreeWidget *view, int row, int column);
    // Records a mark point on a cell of a table view, named after the view (which is filled first);
    // a description goes into its tooltip.
    void addMarkPoint(QTreeWidget *view, int row, int column, const QString &description = QString());

public slots:
    // Opens the evidence database at path, as an accepted choice in the open dialog does; a file
    // that is no readable database is refused with a warning and changes nothing. True when opened.
    bool openEvidence(const QString &path);
    void open_database();
    void activateWidgets();
    void close_app();
    void about();
    void support();

    void onTableItemClicked(QTreeWidgetItem *item, int column);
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

    // The Tools menu: actions of the form, public slots for that alone and not part of the contract.
    void database_scan();
    void process_tree();
    void situational_awareness();
    void timeline();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the dialogs ask of the window beyond the names above.
    ostrel::ReadBatchControl &readBatches() override;
    QWidget *hostWindow() override { return this; }
    void runRowMenuEntry(const ostrel::RowMenuEntry &entry, const QString &cell) override;
    // Cells of the case (mainwindow_cells.cpp).
    bool hasView(const ostrel::CaseSource &source) const override;
    void showCell(const ostrel::CaseCell &cell) override;
    void markCell(const ostrel::CaseCell &cell, const QString &description = QString()) override;
    void appendCellToNotes(const ostrel::CaseCell &cell) override;
    void appendToNotes(const QString &text) override;
    // A cell in the tree of the view that lists its source.
    struct TreeCell
    {
        QTreeWidget *tree;
        int row; // -1 when the view holds no such row
        int column;
    };
    // The one place that knows that row i of a view's tree is row i of its source's read: the
    // tree of the cell's source, filled first where it is still empty, and the cell's place in it.
    std::optional<TreeCell> treeCellOf(const ostrel::CaseCell &cell);

    // Fills a table view from the database if it is still empty, without showing it; a failed read
    // is reported.
    void fillTableViewOnce(QTreeWidget *view);

    void connectSignals();
    void buildStatusBar();
    void buildFailureLabels();
    void prepareTableViews();
    void showTableView(QTreeWidget *Ui_MainWindow::*tree);
    // Shows a view as its kind does, reading its source first where the view is empty.
    void showView(QWidget *Ui_MainWindow::*page);
    void showView(const ostrel::NavigationView &view);
    void showRowMenu(QTreeWidget *Ui_MainWindow::*tree, const QPoint &point);
    void fillTableView(const ostrel::NavigationView &view);
    // Fills a view that lists rows, a table view or the task list, if it is still empty, without
    // showing it.
    void fillRowsViewOnce(const ostrel::NavigationView &view);
    void showTextPane(const ostrel::NavigationView &view);
    void showPicture(const ostrel::NavigationView &view);
    void readTaskListOnce(const ostrel::NavigationView &view);
    // Every tree that shows rows of the evidence: the table views and the task list.
    QList<QTreeWidget *> tableViewTrees() const;
    // Runs a view's read: a failure is reported and also said on the view's page, and so is a
    // Cancel, after which the view keeps the rows it read until then.
    void readForPage(QWidget *page, const QString &what, const std::function<void()> &body);
    void forgetViewedEvidence();
    // The view on screen becomes the current table view (none for another page): the filter
    // line's text applies to it at once, and the navigation entry and row count follow it.
    void showOnScreen(QWidget *page, QTreeWidget *tableView, QTreeWidgetItem *entry);
    void showPageFailure(QWidget *page, const QString &message);
    void updateRowCount();
    // Removes every selected mark point; the mark list's menu also removes them all.
    void removeSelectedMarkPoint();
    void removeAllMarkPoints();
    void markPointContextMenu(const QPoint &point);
    // Asks what becomes of the notes and mark points when they could be lost: before the window
    // closes, or before another case replaces this one. False keeps everything as it is.
    enum class Leaving { closing, openingAnotherCase };
    bool unsavedWorkAllows(Leaving leaving);
    // "Save…": the notes and the mark points in one text file; false when nothing was saved.
    bool saveNotesAndMarks();
    QString notesAndMarksText() const;
    // "<view>, row <from 1>, column <its name, else its number from 1>": where a mark points, as its
    // tooltip and the saved notes say it; `unnamedView` for a view without a navigation entry.
    QString markPlace(const QTreeWidget &view, int row, int column, const QString &unnamedView) const;
    // Where saves may go (mainwindow_saving.cpp).
    ostrel::EvidenceFolder evidenceFolder() const override;
    ostrel::ChosenSave chooseSaveFile(const ostrel::SaveChoice &choice) override;
    void showStatus(const QString &message) override;
    void openLookup(const QString &what, const QString &host, const QString &pathPrefix, const QString &text);
    // A side file's path: the file name in the folder of the open database.
    QString sideFilePath(const QString &fileName) const;

    ostrel::FailureReporter m_failureSink;
    // Failures go to the status bar and the failure sink, a Cancel to the status bar.
    ostrel::SlotReporter m_reporter;
    UrlOpener m_urlOpener;
    std::unique_ptr<ostrel::ReadProgress> m_readProgress;
    QLabel *m_evidenceField = nullptr;
    QLabel *m_rowsField = nullptr;
    QHash<const QWidget *, QLabel *> m_failureLabels;
    QHash<QString, QTreeWidgetItem *> m_navigationEntries;
    bool m_closeConfirmed = false;
    QString m_saveFolder; // the folder of the last save, outside the evidence folder
    // The database about to replace the open case while the analyst is asked about the work on
    // it: its folder is evidence too, for the save made then.
    QString m_incomingDatabase;
    // The status bar and title name the view on screen: the form's title, then the case and the view.
    static QString viewName(const QTreeWidgetItem *entry);
    QString m_programTitle;
    QString m_viewOnScreen;
    ostrel::ToolWindows m_tools; // the Tools windows of the case open now
    // Reads the case into a timeline; Cancel throws the stopped ReadFailure.
    std::shared_ptr<const ostrel::Timeline> buildCaseTimeline();
};
