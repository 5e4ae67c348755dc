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
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <limits>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HeaderMenu", text);
}

bool shown(const QTreeWidgetItem *item)
{
    for (; item; item = item->parent()) {
        if (item->isHidden())
            return false;
    }
    return true;
}

QStringList headerLabels(const QTreeWidget &tree)
{
    QStringList labels;
    for (int column = 0; column < tree.columnCount(); ++column)
        labels << tree.headerItem()->text(column);
    return labels;
}

QStringList itemTexts(const QTreeWidgetItem &item, int columns)
{
    QStringList texts;
    for (int column = 0; column < columns; ++column)
        texts << item.text(column);
    return texts;
}

// The rows of a table view as stored: the view's own statement read again, row i of the read
// being row i of the view.
void writeStoredRows(CsvWriter &csv, const QTreeWidget &tree, CaseHost &host, const QString &table)
{
    const ReadBatch batch(host.readBatches());
    const ReadSubject subject(host.readBatches(), table);
    const int rows = tree.topLevelItemCount();
    int row = 0;
    host.cursor().forEachRow(QStringLiteral("select * from %1").arg(quotedIdentifier(table)), {},
                             [&](RowCells &cells) {
                                 if (row >= rows)
                                     return false;
                                 if (!tree.topLevelItem(row++)->isHidden()) {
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

void exportChosen(QTreeWidget &tree, CaseHost &host, const QString &table)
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

QString exportShownRows(QTreeWidget &tree, CaseHost &host, const QString &table, const QString &path)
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
            for (QTreeWidgetItemIterator it(&tree); *it && csv.ok(); ++it) {
                if (shown(*it))
                    csv.writeRecord(itemTexts(**it, tree.columnCount()));
            }
        }
    } catch (const Failure &failure) {
        file.cancelWriting();
        return failure.message();
    }
    if (!csv.ok() || !file.commit())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

QString shownColumnText(const QTreeWidget &tree, int column)
{
    QStringList lines;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it) {
        if (shown(*it))
            lines << (*it)->text(column);
    }
    return lines.join(u'\n');
}

void installHeaderMenu(QTreeWidget &tree, CaseHost &host, const QString &table)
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
