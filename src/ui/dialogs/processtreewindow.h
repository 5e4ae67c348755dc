#pragma once

#include "ui_processtree_form.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QLabel;
class QTreeWidgetItem;

namespace ostrel {

class CaseHost;
class TableStore;

// Every row of the Process table once, nested under the row of its parent process, with the
// Process view's status icons, row menu and double-click to the notes, and a filter that keeps
// the matching rows and the processes above them.
class ProcessTreeWindow : public QDialog
{
    Q_OBJECT

public:
    // The dialog is top-level: the main window lends its cursor and notes pane, it is not the Qt parent.
    explicit ProcessTreeWindow(CaseHost &host);
    ~ProcessTreeWindow() override;

    // Reads the Process table into the tree. False, with nothing read, when the table has no
    // parent process id column. Throws Failure when no database is open or the read fails; the
    // dialog is then not to be shown.
    bool fill();

    // Shows the rows holding the text in one of their cells (ignoring case, as the row filter does)
    // and their ancestors; rows shown only as ancestors are drawn dimmed.
    void applyFilter(const QString &text);

    // The item of a row of the Process table, in table order.
    QTreeWidgetItem *itemOfRow(int row) const { return m_items[size_t(row)]; }

    Ui_processTreeDialog ui;

private:
    void showRowMenu(const QPoint &point);
    void setDimmed(QTreeWidgetItem &item, bool dimmed);
    void showDepthNote(int deeperRows);

    CaseHost &m_host;
    std::shared_ptr<TableStore> m_store;
    std::vector<int> m_parents;
    std::vector<QTreeWidgetItem *> m_items;
    std::vector<bool> m_hidden;
    std::vector<bool> m_dimmed;
    QLabel *m_depthNote = nullptr; // says how many processes are shown above their true depth
};

} // namespace ostrel
