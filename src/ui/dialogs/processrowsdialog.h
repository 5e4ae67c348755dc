#pragma once

#include "ui_process_form.h"

#include <QDialog>
#include <QString>

class QTreeWidgetItem;

namespace ostrel {

class CaseHost;

// Lists the rows of one process in a table of the evidence: its loaded modules or its TCP
// connections, read through the host. A double-click on a cell copies the cell's text to the
// host's notes.
class ProcessRowsDialog : public QDialog
{
    Q_OBJECT

public:
    // The dialog is top-level: the host lends its cursor and notes, it is not the Qt parent.
    ProcessRowsDialog(CaseHost &host, const QString &processId);

    // Both fill the dialog once and throw Failure when no database is open or a query fails;
    // the dialog is then not to be shown.
    void ShowProcessModules();
    void ShowProcessConnection();

    Ui_processDialog ui;
    QString pid;

public slots:
    void copy_to_parent_notes(QTreeWidgetItem *item, int column);

private:
    CaseHost &m_host;
};

} // namespace ostrel
