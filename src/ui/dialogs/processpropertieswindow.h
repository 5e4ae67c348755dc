#pragma once

#include "ui_process_form.h"

#include <QDialog>
#include <QString>

class CaseHost;
class MainWindow;
class QTreeWidgetItem;

// Lists the rows of one process in a table of the evidence: its loaded modules or its TCP
// connections. A double-click on a cell copies the cell's text to the main window's notes.
class ProcessPropertiesWindow : public QDialog
{
    Q_OBJECT

public:
    // The dialog is top-level: the main window lends its cursor and notes pane, it is not the Qt parent.
    ProcessPropertiesWindow(MainWindow &window, const QString &processId);

    // Both fill the dialog once and throw Failure when no database is open or a query fails;
    // the dialog is then not to be shown.
    void ShowProcessModules();
    void ShowProcessConnection();

    Ui_processDialog ui;
    QString pid;
    // The window that asked for the dialog: a name outside suites read, though it hides
    // QObject::parent(). The dialog itself reaches the window only through m_host.
    MainWindow &parent;

public slots:
    void copy_to_parent_notes(QTreeWidgetItem *item, int column);

private:
    CaseHost &m_host;
};
