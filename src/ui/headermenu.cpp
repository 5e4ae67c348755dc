#include "headermenu.h"

#include "casehost.h"
#include "csvwriter.h"
#include "evidencedatabase.h"
#include "failure.h"
#include "readbatch.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QTreeView>

#include <limits>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HeaderMenu", text);
}

// Every row of the view's model in the order it shows them, children after their parent; a hidden
// row is left out with the rows under it.
template <typename Visit>
void forEachShownRow(const QTreeView &view, const QModelIndex &parent, Visit &&visit)
{
    const QAbstractItemModel *model = view.model();
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        if (view.isRowHidden(row, parent))
            continue;
        const QModelIndex index = model->index(row, 0, parent);
        if (!visit(index))
            return;
        if (model->hasChildren(index))
            forEachShownRow(view, index, visit);
    }
}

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
// being row i of the view.
void writeStoredRows(CsvWriter &csv, const QTreeView &tree, CaseHost &host, const QString &table)
{
    const ReadBatch batch(host.readBatches());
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
    QWidget *window = host.hostWindow();
    const QString title = tr("Export shown rows as CSV");
    for (;;) {
        const QString path = QFileDialog::getSaveFileName(window, title, QString(), tr("CSV files (*.csv);;All files (*)"),
                                                          nullptr, QFileDialog::DontUseNativeDialog);
        if (path.isEmpty())
            return;
        if (host.insideEvidenceFolder(path)) {
            QMessageBox::warning(window, title,
                                 tr("%1 is inside the evidence folder, and nothing is ever written there. "
                                    "Choose another folder.")
                                     .arg(QDir::toNativeSeparators(path)));
            continue;
        }
        const QString failure = exportShownRows(tree, host, table, path);
        if (!failure.isEmpty())
            host.reportFailure(title + QStringLiteral(": ") + failure);
        return;
    }
}

} // namespace

QString exportShownRows(QTreeView &tree, CaseHost &host, const QString &table, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    CsvWriter csv(file);
    csv.writeRecord(headerLabels(tree));
    try {
        if (!table.isEmpty()) {
            writeStoredRows(csv, tree, host, table);
        } else {
            const int columns = tree.model()->columnCount();
            forEachShownRow(tree, QModelIndex(),
                            [&](const QModelIndex &row) { return csv.writeRecord(rowTexts(row, columns)); });
        }
    } catch (const Failure &failure) {
        file.cancelWriting();
        return failure.message();
    }
    if (!csv.ok() || !file.commit())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

QString shownColumnText(const QTreeView &tree, int column)
{
    QStringList lines;
    forEachShownRow(tree, QModelIndex(), [&](const QModelIndex &row) {
        lines << row.siblingAtColumn(column).data().toString();
        return true;
    });
    return lines.join(u'\n');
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
        QObject::connect(copy, &QAction::triggered, &tree,
                         [&tree, column] { QGuiApplication::clipboard()->setText(shownColumnText(tree, column)); });
        menu.exec(header->viewport()->mapToGlobal(point));
    });
}
