// Ending the program, and another case replacing the open one: the analyst's notes and mark points
// are never lost by one click.
#include "mainwindow.h"

#include "failure.h"
#include "savefile.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace ostrel;

namespace ostrel {
namespace {

// The lines of a cell's text, each indented under its mark.
QString indented(const QString &text)
{
    QString lines = text;
    // Windows line ends are folded first; were a lone CR replaced first, "a\r\nb" would become two
    // line breaks and gain an empty line.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Every line is indented, not just the first, so a line inside a cell's text can't pass for
    // the next numbered mark or the "Notes:" heading: "a\nb" becomes "    a\n    b".
    return QStringLiteral("    ") + lines.replace(u'\n', QStringLiteral("\n    "));
}

} // namespace
} // namespace ostrel

void MainWindow::close_app()
{
    if (!unsavedWorkAllows(Leaving::closing))
        return;
    // Set before the event loop is told to exit, so a close event that still arrives passes
    // closeEvent without asking a second time.
    m_closeConfirmed = true;
    // The cursor goes before its connection, both when closing and when destroying. Either pointer
    // is null when no case is open.
    if (cur)
        cur->close();
    if (conn)
        conn->close();
    cur.reset();
    conn.reset();
    QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The flag is tested first, so once leaving is agreed the question isn't put again; a refusal
    // leaves it unset and the next attempt asks anew.
    if (m_closeConfirmed || unsavedWorkAllows(Leaving::closing)) {
        m_closeConfirmed = true;
        event->accept();
    } else {
        event->ignore();
    }
}

// True means the caller may go on: there was nothing to lose, the analyst discarded it, or the
// save succeeded. A cancelled save counts as a refusal, so the work stays in the window.
bool MainWindow::unsavedWorkAllows(Leaving leaving)
{
    // The text isn't trimmed: a single space or line break already counts as notes.
    const bool notes = !ui.notesTextEdit->toPlainText().isEmpty();
    const qsizetype marks = mark_point_list.size();
    if (!notes && marks == 0)
        return true;
    const QString markCount = marks == 1 ? tr("1 mark point") : tr("%1 mark points").arg(marks);
    // With neither notes nor marks the method has already returned, so the first branch has at
    // least one mark. Notes and 3 marks give "the notes and 3 mark points".
    const QString unsaved = !notes   ? markCount
                            : marks ? tr("the notes and %1").arg(markCount)
                                    : tr("the notes");
    const bool closing = leaving == Leaving::closing;
    QMessageBox box(QMessageBox::Question, closing ? tr("Close") : tr("Add database"),
                    closing ? tr("Save %1 before closing?").arg(unsaved)
                            : tr("Save %1 before opening another case?").arg(unsaved),
                    QMessageBox::NoButton, this);
    if (closing)
        box.setInformativeText(tr("They are kept nowhere else; closing without saving loses them."));
    else
        box.setInformativeText(marks ? tr("The other case empties the mark points, which point at rows of this one; "
                                          "the notes stay.")
                                     : tr("The notes stay when the other case is opened."));
    QPushButton *save = box.addButton(tr("Save…"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(tr("Discard"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape, or closing the box by its title bar, counts as Cancel and so ends in the false
    // below.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard)
        return true;
    if (box.clickedButton() == save)
        return saveNotesAndMarks();
    return false;
}

bool MainWindow::saveNotesAndMarks()
{
    // Named after the case's folder and the day, as an analyst files a day's work.
    const QString caseName = database_file ? QFileInfo(*database_file).absoluteDir().dirName() : QString();
    // A database in a folder "alpha" suggests "alpha", a space and today's ISO date; without an
    // open database or a folder name, "notes" takes its place. Both values go through one arg
    // call, so a "%2" in a folder name stays as it is.
    const SaveChoice choice{tr("Save notes and mark points"),
                            QStringLiteral("%1 %2.txt")
                                .arg(caseName.isEmpty() ? tr("notes") : caseName,
                                     QDate::currentDate().toString(Qt::ISODate)),
                            {tr("Text files (*.txt)"), tr("All files (*)")}};
    // Each failure is shown and the file dialog then opens again, until a save succeeds or the
    // analyst cancels the dialog.
    for (;;) {
        QString failure;
        try {
            const ChosenSave chosen = chooseSaveFile(choice);
            if (!chosen.file)
                return false;
            // The text is built only after a file is chosen, so its "Saved:" time is that of the
            // writing. Success is returned only after commit, since a Failure from either call
            // leads to another round.
            chosen.file->write(notesAndMarksText().toUtf8());
            chosen.file->commit();
            return true;
        } catch (const Failure &failed) {
            failure = failed.message();
        }
        QMessageBox::warning(this, choice.title, tr("The notes and mark points were not saved:\n%1").arg(failure));
    }
}

// Positions are stored from 0 and shown from 1: row 0, column 2 under an unnamed header reads "row
// 1, column 3".
QString MainWindow::markPlace(const QTreeWidget &view, int row, int column, const QString &unnamedView) const
{
    const QString name = viewName(navigationEntryForTree(&view));
    const QString columnName = view.headerItem() ? view.headerItem()->text(column) : QString();
    return tr("%1, row %2, column %3")
        .arg(name.isEmpty() ? unnamedView : name, QString::number(row + 1),
             columnName.isEmpty() ? QString::number(column + 1) : columnName);
}

// The case, the marks (each its view, its row counted from 1, its column's name and the cell's
// text, indented), then the notes as typed, to the end of the file.
QString MainWindow::notesAndMarksText() const
{
    QString text;
    if (database_file)
        text += tr("Case: %1\n").arg(QDir::toNativeSeparators(QFileInfo(*database_file).absoluteFilePath()));
    text += tr("Saved: %1\n\n").arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    text += tr("Mark points: %1\n").arg(mark_point_list.size());
    for (qsizetype i = 0; i < mark_point_list.size(); ++i) {
        const MarkPoint &mark = mark_point_list[i];
        // The cell is looked up by its stored position at the time of saving. A row the view no
        // longer holds gives null, and the mark is then listed by its place alone.
        const QTreeWidgetItem *row = mark.view->topLevelItem(mark.row);
        text += QStringLiteral("%1. %2\n").arg(QString::number(i + 1),
                                               markPlace(*mark.view, mark.row, mark.column, mark.view->objectName()));
        if (row && !row->text(mark.column).isEmpty())
            text += indented(row->text(mark.column)) + u'\n';
    }
    text += tr("\nNotes:\n") + ui.notesTextEdit->toPlainText();
    return text;
}
