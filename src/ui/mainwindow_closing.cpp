// Ending the program: the analyst's notes are never lost by one click.
#include "mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

namespace {

// A folder's path with every link resolved, also when the file in it does not exist yet.
QString resolvedFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

bool isWithin(const QString &folder, const QString &candidate)
{
    return candidate == folder || candidate.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

void MainWindow::close_app()
{
    if (!notesAllowClosing())
        return;
    m_closeConfirmed = true;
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
    if (m_closeConfirmed || notesAllowClosing()) {
        m_closeConfirmed = true;
        event->accept();
    } else {
        event->ignore();
    }
}

bool MainWindow::notesAllowClosing()
{
    if (ui.notesTextEdit->toPlainText().isEmpty())
        return true;
    QMessageBox box(QMessageBox::Question, tr("Close"),
                    tr("The notes hold text that has not been saved. Save the notes before closing?"),
                    QMessageBox::NoButton, this);
    QPushButton *save = box.addButton(tr("Save notes…"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(tr("Discard"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard)
        return true;
    if (box.clickedButton() == save)
        return saveNotes();
    return false;
}

bool MainWindow::insideEvidenceFolder(const QString &path) const
{
    if (!database_file)
        return false;
    const QString target = resolvedFolder(QFileInfo(path).absolutePath());
    // The folder as chosen and the folder of the file a link points to both hold evidence.
    const QFileInfo database(*database_file);
    QStringList evidence{resolvedFolder(database.absolutePath())};
    if (const QString resolved = database.canonicalFilePath(); !resolved.isEmpty())
        evidence << QFileInfo(resolved).absolutePath();
    return std::any_of(evidence.cbegin(), evidence.cend(),
                       [&target](const QString &folder) { return isWithin(folder, target); });
}

bool MainWindow::saveNotes()
{
    for (;;) {
        const QString path = QFileDialog::getSaveFileName(this, tr("Save notes"), QDir::homePath(),
                                                          tr("Text files (*.txt);;All files (*)"));
        if (path.isEmpty())
            return false;
        if (insideEvidenceFolder(path)) {
            QMessageBox::warning(this, tr("Save notes"),
                                 tr("%1 is inside the evidence folder, and nothing is ever written there. "
                                    "Choose another folder.")
                                     .arg(QDir::toNativeSeparators(path)));
            continue;
        }
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(ui.notesTextEdit->toPlainText().toUtf8()) >= 0
            && file.commit())
            return true;
        QMessageBox::warning(
            this, tr("Save notes"),
            tr("The notes could not be written to %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    }
}
