// The row menus of the Process, Modules, TCP, UDP and Windows views, and what their entries do:
// the process behind a row, the detail dialogs, and the outside lookups in the default browser.
#include "mainwindow.h"

#include "busycursor.h"
#include "failure.h"
#include "fileattrwindow.h"
#include "processpropertieswindow.h"
#include "readprogress.h"
#include "settings.h"
#include "tableviews.h"

#include <QMessageBox>
#include <QUrl>

using namespace ostrel;

namespace ostrel {
namespace {

constexpr char processInformationSql[] = "select name, file, cmd from Process where pid == ?";
const QString processIconPath = QStringLiteral(":/Icons/Icons/icons8-process-50.png");

} // namespace
} // namespace ostrel

void MainWindow::showRowMenu(QTreeWidget *Ui_MainWindow::*treeMember, const QPoint &point)
{
    execRowMenu(*(ui.*treeMember), point, viewOfTree(treeMember).definition.menu, *this);
}

void MainWindow::processContextMenu(const QPoint &point)
{
    showRowMenu(&Ui_MainWindow::processTree, point);
}
void MainWindow::modulesContextMenu(const QPoint &point)
{
    showRowMenu(&Ui_MainWindow::modulesTree, point);
}
void MainWindow::tcpContextMenu(const QPoint &point)
{
    showRowMenu(&Ui_MainWindow::tcpTree, point);
}
void MainWindow::udpContextMenu(const QPoint &point)
{
    showRowMenu(&Ui_MainWindow::udpTree, point);
}
void MainWindow::windowsContextMenu(const QPoint &point)
{
    showRowMenu(&Ui_MainWindow::windowsTree, point);
}

void MainWindow::contextMenuProcessInformation(const QString &pid)
{
    const QString what = tr("Process information");
    guarded(m_reporter, what, [this, &pid, &what] {
        std::optional<Row> process;
        {
            const BusyCursor busy;
            const ReadSubject subject(*m_readProgress, what);
            process = cursor().fetchOne(QString::fromLatin1(processInformationSql), {pid});
        }
        if (!process)
            return;
        QMessageBox box;
        box.setWindowIcon(QIcon(processIconPath));
        box.setWindowTitle(what);
        box.setTextFormat(Qt::RichText);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Evidence from a compromised machine shows as stored, never as markup.
        box.setText(QStringLiteral("<b>Name</b>: %1<br><b>File</b>: %2<br><b>Command</b>: %3")
                        .arg(process->value(0).toHtmlEscaped(), process->value(1).toHtmlEscaped(),
                             process->value(2).toHtmlEscaped()));
        box.exec();
    });
}

void MainWindow::contextMenuVTScan(const QString &text)
{
    openLookup(tr("Scan in Virustotal"), QString::fromUtf8(settings::virusTotalHost), QStringLiteral("/gui/search/"),
               text);
}

void MainWindow::contextMenuIPInfo(const QString &ip)
{
    openLookup(tr("IPInfo"), QString::fromUtf8(settings::ipInfoHost), QStringLiteral("/"), ip);
}

void MainWindow::openLookup(const QString &what, const QString &host, const QString &pathPrefix, const QString &text)
{
    guarded(m_reporter, what, [&] {
        // "." and ".." would be read as path steps, and the browser would land on the site's front page.
        if (text.isEmpty())
            throw Failure(tr("the cell is empty: there is nothing to look up"));
        if (text == u"." || text == u"..")
            throw Failure(tr("\"%1\" is not something to look up").arg(text));
        // Outside text goes into the address as one path segment, so it can neither change the path
        // nor add a query or fragment.
        const QUrl url(
            QStringLiteral("https://%1%2%3").arg(host, pathPrefix, QString::fromLatin1(QUrl::toPercentEncoding(text))),
            QUrl::StrictMode);
        const BusyCursor busy;
        if (!m_urlOpener(url))
            throw Failure(tr("no web browser could be started for %1").arg(url.toString(QUrl::FullyEncoded)));
    });
}

void MainWindow::contextMenuProcessModules(const QString &pid, int table)
{
    const QString what = table == 0 ? tr("Loaded modules") : tr("TCP connections");
    guarded(m_reporter, what, [this, &pid, table, &what] {
        ProcessPropertiesWindow dialog(*this, pid);
        {
            const BusyCursor busy;
            const ReadSubject subject(*m_readProgress, what);
            if (table == 0)
                dialog.ShowProcessModules();
            else
                dialog.ShowProcessConnection();
        }
        dialog.exec();
    });
}

void MainWindow::contextMenuFileAttributes(const QString &attr)
{
    guarded(m_reporter, tr("File attributes"), [&attr] {
        FileAttrWindow dialog(nullptr, attr);
        dialog.exec();
    });
}
