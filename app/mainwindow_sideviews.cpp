// The views that are not one table each: the IP configuration and DNS cache texts, the
// screenshot and the scheduled task list beside the database.
#include "mainwindow.h"

#include "databaseerror.h"
#include "slotguard.h"
#include "taskscsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringDecoder>

namespace {

// The side files are looked up by these fixed names in the folder of the open database.
const QString screenshotFileName = QStringLiteral("screen.bmp");
const QString tasksFileName = QStringLiteral("Tasks.csv");
// Both texts come from the first column of the first row; showTextView reads nothing beyond that.
constexpr char ipConfigSql[] = "select * from IPConfig;";
constexpr char dnsCacheSql[] = "select * from DNSCache;";

// Numbered labels stand in for the file's own header lines, which taskListFromCsv leaves out of
// the rows. A count of 3 gives column0, column1 and column2.
QStringList columnLabels(int count)
{
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << QStringLiteral("column%1").arg(i);
    return labels;
}

} // namespace

QString MainWindow::sideFilePath(const QString &fileName) const
{
    // Callers run this inside guarded, so the exception ends the visit with a reported message.
    if (!database_file)
        throw DatabaseError(QStringLiteral("no database is open"));
    return QFileInfo(*database_file).path() + QDir::separator() + fileName;
}

// The editor's own text serves as the "already read" flag. forgetViewedEvidence clears it when
// another database is opened, which makes the next visit read again; an empty result is queried
// again on every visit.
void MainWindow::showTextView(QWidget *page, QPlainTextEdit *editor, const QString &sql)
{
    guarded([&] {
        // The page changes before the read, so it stays in front even when the query fails.
        ui.stackedWidget->setCurrentWidget(page);
        if (!editor->toPlainText().isEmpty())
            return;
        if (const std::optional<Row> first = cursor().fetchOne(sql))
            editor->setPlainText(first->value(0));
    });
}

void MainWindow::load_ipconfig()
{
    showTextView(ui.ipconfigPage, ui.ipconfigTextEdit, QString::fromLatin1(ipConfigSql));
}

void MainWindow::load_dns()
{
    showTextView(ui.dnsPage, ui.dnsTextEdit, QString::fromLatin1(dnsCacheSql));
}

void MainWindow::load_screen_page()
{
    guarded([this] {
        ui.stackedWidget->setCurrentWidget(ui.screenPage);
        const QString path = sideFilePath(screenshotFileName);
        if (!QFileInfo::exists(path)) {
            QMessageBox::information(this, tr("Screenshot"), tr("Image file (%1) not found").arg(path));
            return;
        }
        // Read and scaled anew on every visit, to the size the label has now.
        const QImage image(path);
        // The picture is stretched to fill the label, without keeping its proportions. A file that
        // cannot be decoded gives a null image and leaves the label blank.
        ui.imageLabel->setPixmap(QPixmap::fromImage(
            image.scaled(ui.imageLabel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        // With an ignored size hint the pixmap cannot dictate the layout, so the label can still
        // shrink below the picture's size.
        ui.imageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    });
}

void MainWindow::load_tasks()
{
    guarded([this] {
        ui.stackedWidget->setCurrentWidget(ui.schedulerPage);
        const QString path = sideFilePath(tasksFileName);
        if (!QFileInfo::exists(path)) {
            QMessageBox::information(this, tr("Task Scheduler"), tr("Tasks database file (%1) not found").arg(path));
            // Set here too, so that the filter and mark points act on the page now shown and not
            // on the tree of an earlier view.
            currentTreeWidget = ui.schedulerTree;
            return;
        }
        // Items in the tree mean the file was read before; a list without data rows is read again
        // on each visit.
        if (ui.schedulerTree->topLevelItemCount() == 0) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw DatabaseError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
            // Stateless makes a multi-byte character cut off at the end of the file count as an
            // error, not as input to be continued.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8(file.readAll());
            // Checked only after the QString exists, because the decoder does its work during that
            // conversion.
            if (utf8.hasError())
                throw DatabaseError(QStringLiteral("%1 is not valid UTF-8 text").arg(path));

            const TaskList tasks = taskListFromCsv(text);
            ui.schedulerTree->setHeaderLabels(columnLabels(tasks.columnCount));
            QList<QTreeWidgetItem *> items;
            items.reserve(tasks.rows.size());
            for (const QStringList &row : tasks.rows)
                items.append(new QTreeWidgetItem(row));
            // One insertion for all rows spares the view an update per row, and the tree takes
            // ownership of the items.
            ui.schedulerTree->addTopLevelItems(items);
        }
        currentTreeWidget = ui.schedulerTree;
    });
}
