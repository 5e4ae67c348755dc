#include "headermenu.h"

#include "casehost.h"
#include "evidencedatabase.h"
#include "failure.h"
#include "readbatch.h"
#include "savefile.h"
#include "slotguard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

#include <functional>
#include <limits>

namespace ostrel {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HeaderMenu", text);
}

// The export's file types, the default first.
QStringList exportFileTypes()
{
    return {tr("CSV for spreadsheets, formulas written as text (*.csv)"), tr("CSV, cells as stored (*.csv)")};
}

CsvWriter::Cells cellsOfFileType(int fileType)
{
    return fileType == 1 ? CsvWriter::Cells::asStored : CsvWriter::Cells::formulasAsText;
}

// Goes through every row of a view's model in the order it shows them, children after their
// parent; a hidden row is left out with the rows under it. Before each row the batch's progress
// dialog gets its turn, and Cancel there throws the stopped read failure.
class ShownRows
{
public:
    // Returns false to stop.
    using Visit = std::function<bool(const QModelIndex &)>;

    ShownRows(const QTreeView &view, const ReadBatch &batch)
        : m_view(view), m_model(*view.model()), m_batch(batch), m_topRows(m_model.rowCount())
    {}

    void visit(const Visit &visit) { visitUnder(QModelIndex(), visit); }

    // How many top-level rows are still to be shown, judged by the share shown so far.
    double topRowsToCome() const
    {
        return m_topRowsDone > 0 ? double(m_topRows - m_topRowsDone) * double(m_topRowsShown) / double(m_topRowsDone)
                                 : double(m_topRows);
    }

private:
    bool visitUnder(const QModelIndex &parent, const Visit &visit)
    {
        const int rows = m_model.rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            m_batch.keepWorking(m_topRowsDone, m_topRows);
            const bool top = !parent.isValid();
            if (top)
                m_topRowsDone = row + 1;
            if (m_view.isRowHidden(row, parent))
                continue;
            if (top)
                ++m_topRowsShown;
            const QModelIndex index = m_model.index(row, 0, parent);
            if (!visit(index) || (m_model.hasChildren(index) && !visitUnder(index, visit)))
                return false;
        }
        return true;
    }

    const QTreeView &m_view;
    const QAbstractItemModel &m_model;
    const ReadBatch &m_batch;
    qint64 m_topRows;
    qint64 m_topRowsDone = 0;
    qint64 m_topRowsShown = 0;
};

QStringList headerLabels(const QTreeView &view)
{
    QStringList labels;
    const QAbstractItemModel *model = view.model();
    for (int column = 0; column < model->columnCount(); ++column)
        labels << model->headerData(column, Qt::Horizontal).toString();
    return labels;
}

QStringList rowTexts(const QModelIndex &first, int columns)
{
    QStringList texts;
    for (int column = 0; column < columns; ++column)
        texts << first.siblingAtColumn(column).data().toString();
    return texts;
}

// The rows of a table view as stored: the view's own statement read again, row i of the read
// being row i of the view. The read runs under the progress dialog as every read does.
void writeStoredRows(CsvWriter &csv, const QTreeView &tree, CaseHost &host, const QString &table)
{
    const ReadSubject subject(host.readBatches(), table);
    const int rows = tree.model()->rowCount();
    int row = 0;
    host.cursor().forEachRow(QStringLiteral("select * from %1").arg(quotedIdentifier(table)), {},
                             [&](RowCells &cells) {
                                 if (row >= rows)
                                     return false;
                                 if (!tree.isRowHidden(row++, QModelIndex())) {
                                     QStringList fields;
                                     for (int column = 0; column < cells.size(); ++column)
                                         fields << cells.text(column, std::numeric_limits<qsizetype>::max());
                                     if (!csv.writeRecord(fields))
                                         return false;
                                 }
                                 return true;
                             });
    if (row != rows && csv.ok())
        throw Failure(tr("the table holds other rows than the view shows; open the case again"));
}

void exportChosen(QTreeView &tree, CaseHost &host, const QString &table)
{
    const QString title = tr("Export shown rows as CSV");
    guarded(hostReporter(host, tr("nothing was written")), title, [&] {
        const ChosenSave chosen =
            host.chooseSaveFile({title, table.isEmpty() ? QString() : table + QStringLiteral(".csv"), exportFileTypes()});
        if (!chosen.file)
            return;
        exportShownRows(tree, host, table, *chosen.file, cellsOfFileType(chosen.fileType));
    });
}

void copyColumn(const QTreeView &tree, CaseHost &host, int column)
{
    guarded(hostReporter(host, tr("nothing was copied")), tr("Copy column"),
            [&] { QGuiApplication::clipboard()->setText(shownColumnText(tree, column, host.readBatches())); });
}

} // namespace

void exportShownRows(QTreeView &tree, CaseHost &host, const QString &table, SaveFile &file, CsvWriter::Cells cells)
{
    const ReadBatch batch(host.readBatches());
    const ReadSubject subject(host.readBatches(), tr("Exporting the shown rows"));
    CsvWriter csv(file, cells);
    csv.writeRecord(headerLabels(tree));
    if (!table.isEmpty()) {
        writeStoredRows(csv, tree, host, table);
    } else {
        const int columns = tree.model()->columnCount();
        ShownRows(tree, batch).visit([&](const QModelIndex &row) { return csv.writeRecord(rowTexts(row, columns)); });
    }
    // A write the device refused is what commit() reports, with its reason.
    file.commit();
}

QString shownColumnText(const QTreeView &tree, int column, ReadBatchControl &batches)
{
    // One text grown in place: a list of millions of lines joined at the end took gigabytes.
    constexpr qint64 sampleLines = 1024;
    const ReadBatch batch(batches);
    const ReadSubject subject(batches, tr("Copying the column"));
    QString text;
    qint64 lines = 0;
    ShownRows rows(tree, batch);
    rows.visit([&](const QModelIndex &row) {
        if (lines++ > 0)
            text += u'\n';
        text += row.siblingAtColumn(column).data().toString();
        // Once a sample says how long a line is, room for the lines still to come.
        if (lines == sampleLines)
            text.reserve(text.size() + qsizetype(double(text.size()) / double(lines) * rows.topRowsToCome() * 1.1));
        return true;
    });
    text.squeeze();
    return text;
}

void installHeaderMenu(QTreeView &tree, CaseHost &host, const QString &table)
{
    QHeaderView *header = tree.header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QWidget::customContextMenuRequested, &tree, [&tree, &host, table, header](const QPoint &point) {
        const int column = header->logicalIndexAt(point);
        QMenu menu;
        QObject::connect(menu.addAction(tr("Export shown rows as CSV…")), &QAction::triggered, &tree,
                         [&tree, &host, table] { exportChosen(tree, host, table); });
        QAction *copy = menu.addAction(tr("Copy column"));
        copy->setEnabled(column >= 0);
        QObject::connect(copy, &QAction::triggered, &tree, [&tree, &host, column] { copyColumn(tree, host, column); });
        menu.exec(header->viewport()->mapToGlobal(point));
    });
}

} // namespace ostrel
