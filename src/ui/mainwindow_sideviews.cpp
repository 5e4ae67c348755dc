// The views that are not lists of a table's rows: the text panes (IP configuration, DNS cache),
// the screenshot and the scheduled task list beside the database.
#include "mainwindow.h"

#include "busycursor.h"
#include "celltext.h"
#include "columnname.h"
#include "columnfit.h"
#include "failure.h"
#include "readprogress.h"
#include "sidefile.h"
#include "tablefill.h"
#include "tablestore.h"
#include "tableviews.h"
#include "taskscsv.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>

using namespace ostrel;

namespace ostrel {
namespace {

// The IP configuration and DNS cache are whole command outputs rather than cells: they may be long,
// but not long enough to stall the editor.
constexpr qsizetype textPaneLimit = qsizetype(1) << 20;

QStringList columnLabels(int count)
{
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << positionalColumnName(i);
    return labels;
}

// Where the task list was cut to the bounds of a list an analyst can read.
QString leftOutNote(const TaskList &tasks)
{
    const QLocale locale;
    const auto lines = [&locale](const LeftOut &part) {
        return part.firstLine == part.lastLine
                   ? QStringLiteral("on line %1").arg(locale.toString(part.firstLine))
                   : QStringLiteral("on lines %1\u2013%2")
                         .arg(locale.toString(part.firstLine), locale.toString(part.lastLine));
    };
    QStringList parts;
    if (tasks.fieldsLeftOut.count > 0)
        parts << QStringLiteral("%1 fields beyond column %2 were left out, %3")
                     .arg(locale.toString(tasks.fieldsLeftOut.count), locale.toString(taskListColumnLimit),
                          lines(tasks.fieldsLeftOut));
    if (tasks.rowsLeftOut.count > 0)
        parts << QStringLiteral("%1 rows beyond row %2 were left out, %3")
                     .arg(locale.toString(tasks.rowsLeftOut.count), locale.toString(taskListRowLimit),
                          lines(tasks.rowsLeftOut));
    return parts.join(QStringLiteral("; "));
}

// Decoded from the bytes read under the side-file rule, by the reader their first bytes name and no
// other: Qt's choice by content would take an SVG, whose <image> can read any file or FIFO.
QImage readScreenshot(const QString &path)
{
    const int limitMegabytes = QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit() : 256;
    const qint64 limitBytes = qint64(limitMegabytes) << 20;
    QByteArray bytes = readSideFile(path, limitBytes);
    const QByteArray format = rasterPictureFormat(bytes);
    if (format.isEmpty())
        throw Failure(QStringLiteral("%1 is not a BMP, PNG or JPEG picture; no other format is read")
                          .arg(QDir::toNativeSeparators(path)));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > limitBytes)
        throw Failure(QStringLiteral("%1 is larger than the image limit of %2 MB")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(limitMegabytes));
    QImage image = reader.read();
    if (image.isNull())
        throw Failure(QStringLiteral("%1 cannot be read as an image: %2")
                          .arg(QDir::toNativeSeparators(path), reader.errorString()));
    return image;
}

} // namespace
} // namespace ostrel

QString MainWindow::sideFilePath(const QString &fileName) const
{
    if (!database_file)
        throw Failure(QStringLiteral("no database is open"));
    return QFileInfo(*database_file).path() + QDir::separator() + fileName;
}

void MainWindow::showTextPane(const NavigationView &view)
{
    const QString what = view.entry();
    QPlainTextEdit *editor = ui.*view.textPane;
    showOnScreen(ui.*view.page, nullptr, m_navigationEntries.value(what));
    if (!editor->toPlainText().isEmpty())
        return;
    guarded(m_reporter, what, [&] {
        const BusyCursor busy;
        const ReadSubject subject(*m_readProgress, what);
        cursor().forEachRow(view.definition.rowSql(), {}, [editor](RowCells &row) {
            editor->setPlainText(row.size() > 0 ? row.text(0, textPaneLimit) : QString());
            return false;
        });
    });
}

void MainWindow::load_ipconfig()
{
    showView(&Ui_MainWindow::ipconfigPage);
}

void MainWindow::load_dns()
{
    showView(&Ui_MainWindow::dnsPage);
}

void MainWindow::load_screen_page()
{
    showView(&Ui_MainWindow::screenPage);
}

void MainWindow::load_tasks()
{
    showView(&Ui_MainWindow::schedulerPage);
}

void MainWindow::showPicture(const NavigationView &view)
{
    const QString what = view.entry();
    QLabel *picture = ui.*view.picture;
    showOnScreen(ui.*view.page, nullptr, m_navigationEntries.value(what));
    guarded(m_reporter, what, [&] {
        const QString path = sideFilePath(view.definition.sideFileName());
        if (!QFileInfo::exists(path)) {
            QMessageBox::information(this, what, tr("Image file (%1) not found").arg(path));
            return;
        }
        // Read and scaled anew on every visit, to the size the label has now.
        const BusyCursor busy;
        QImage image;
        try {
            image = readScreenshot(path);
        } catch (const Failure &) {
            // An old picture would pass for this file's.
            picture->clear();
            throw;
        }
        picture->setPixmap(
            QPixmap::fromImage(image.scaled(picture->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    });
}

void MainWindow::readTaskListOnce(const NavigationView &view)
{
    const QString what = view.entry();
    QWidget *page = ui.*view.page;
    QTreeWidget &tree = *(ui.*view.tree);
    readForPage(page, what, [&] {
        const QString path = sideFilePath(view.definition.sideFileName());
        if (!QFileInfo::exists(path)) {
            QMessageBox::information(this, what, tr("Tasks database file (%1) not found").arg(path));
            return;
        }
        if (tree.topLevelItemCount() > 0)
            return;
        showPageFailure(page, {});
        const BusyCursor busy;
        const QString text = decodeTaskListText(readSideFile(path, taskListLimitBytes));
        auto store = std::make_shared<TableStore>();
        const TaskList tasks = readTaskList(text, [&store](std::span<const QStringView> fields) {
            store->beginRow();
            for (const QStringView field : fields) {
                if (field.size() > cellTextLimit)
                    store->appendCell(QStringView(cappedText(field.toString())));
                else
                    store->appendCell(field);
            }
            store->endRow();
        });
        // The columns are numbered, as the header line may be missing or in any language; where
        // it is there, hovering a column gives its field name. The header item is whole before the
        // tree takes it: each label or tooltip set on a shown header costs the header a pass.
        auto header = std::make_unique<QTreeWidgetItem>(columnLabels(tasks.columnCount));
        for (int column = 0; column < tasks.header.size() && column < tasks.columnCount; ++column)
            header->setToolTip(column, tasks.header[column]);
        tree.setHeaderItem(header.release());
        appendRows(tree, std::move(store));
        fitColumns(tree);
        if (const QString note = leftOutNote(tasks); !note.isEmpty()) {
            const QString said = what + QStringLiteral(": ") + note;
            reportFailure(said);
            showPageFailure(page, said);
        }
    });
}
