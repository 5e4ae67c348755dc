// Where the program may save: every file is chosen here, outside the evidence folder, and written
// through the SaveFile this hands out.
#include "mainwindow.h"

#include "savefile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

using namespace ostrel;

EvidenceFolder MainWindow::evidenceFolder() const
{
    EvidenceFolder evidence;
    if (database_file)
        evidence.addDatabase(*database_file);
    if (!m_incomingDatabase.isEmpty())
        evidence.addDatabase(m_incomingDatabase);
    return evidence;
}

ChosenSave MainWindow::chooseSaveFile(const SaveChoice &choice)
{
    const EvidenceFolder evidence = evidenceFolder();
    // The folder used last, unless the case open now holds it.
    QString folder = m_saveFolder;
    if (folder.isEmpty() || savesIntoEvidence(QDir(folder).filePath(QStringLiteral("saved")), evidence))
        folder = QDir::homePath();
    for (;;) {
        QString fileType = choice.fileTypes.value(0);
        const QString path = QFileDialog::getSaveFileName(
            this, choice.title, choice.suggestedName.isEmpty() ? folder : QDir(folder).filePath(choice.suggestedName),
            choice.fileTypes.join(QStringLiteral(";;")), &fileType, QFileDialog::DontUseNativeDialog);
        if (path.isEmpty())
            return {};
        QString refusal;
        try {
            auto file = std::make_unique<SaveFile>(path, evidence);
            m_saveFolder = QFileInfo(path).absolutePath();
            return {std::move(file), std::max(0, int(choice.fileTypes.indexOf(fileType)))};
        } catch (const SaveRefused &refused) {
            refusal = refused.message();
        }
        QMessageBox::warning(this, choice.title, refusal);
    }
}

void MainWindow::showStatus(const QString &message)
{
    statusBar()->showMessage(message);
}
