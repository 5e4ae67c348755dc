// The row menus of the Process, Modules, TCP, UDP and Windows views, and what their entries do:
// the process behind a row, the detail dialogs, and the outside lookups in the default browser.
#include "mainwindow.h"

#include "fileattrwindow.h"
#include "processpropertieswindow.h"
#include "settings.h"
#include "slotguard.h"

#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

#include <span>

namespace {

// One entry of a row menu: its text, and what it does with the cell of `column` of the row under
// the pointer.
struct Entry
{
    const char *text;
    int column;
    void (*run)(MainWindow &window, const QString &cell);
};

constexpr char processInformationSql[] = "select name, file, cmd from Process where pid == ?";
const QString processIconPath = QStringLiteral(":/Icons/Icons/icons8-process-50.png");

constexpr auto processInformation = [](MainWindow &w, const QString &pid) { w.contextMenuProcessInformation(pid); };
constexpr auto fileAttributes = [](MainWindow &w, const QString &mask) { w.contextMenuFileAttributes(mask); };
constexpr auto virusTotal = [](MainWindow &w, const QString &text) { w.contextMenuVTScan(text); };

constexpr Entry processEntries[] = {
    {"Loaded modules", 1, [](MainWindow &w, const QString &pid) { w.contextMenuProcessModules(pid, 0); }},
    {"TCP connections", 1, [](MainWindow &w, const QString &pid) { w.contextMenuProcessModules(pid, 1); }},
    {"File attributes", 17, fileAttributes},
    {"Scan in Virustotal", 13, virusTotal},
};
constexpr Entry modulesEntries[] = {
    {"Process information", 0, processInformation},
    {"File attributes", 10, fileAttributes},
    {"Scan in Virustotal", 5, virusTotal},
};
constexpr Entry tcpEntries[] = {
    {"Process information", 0, processInformation},
    {"IPInfo", 3, [](MainWindow &w, const QString &ip) { w.contextMenuIPInfo(ip); }},
    {"Scan in Virustotal", 3, virusTotal},
};
constexpr Entry processOnlyEntries[] = {
    {"Process information", 0, processInformation},
};

// Outside text goes into the address as one path segment, so it can neither change the path
// nor add a query or fragment.
QUrl lookupUrl(const char *host, const QString &pathPrefix, const QString &text)
{
    return QUrl(QStringLiteral("https://%1%2%3")
                    .arg(QString::fromUtf8(host), pathPrefix, QString::fromLatin1(QUrl::toPercentEncoding(text))),
                QUrl::StrictMode);
}

void showRowMenu(MainWindow &window, QTreeWidget *tree, const QPoint &point, std::span<const Entry> entries)
{
    if (!tree->indexAt(point).isValid())
        return;
    const QTreeWidgetItem *item = tree->itemAt(point);
    QMenu menu;
    for (const Entry &entry : entries) {
        // The values are those of the row under the pointer now, whatever is selected later.
        const QString cell = item->text(entry.column);
        QObject::connect(menu.addAction(MainWindow::tr(entry.text)), &QAction::triggered, &window,
                         [&window, run = entry.run, cell] { run(window, cell); });
    }
    menu.exec(tree->viewport()->mapToGlobal(point));
}

} // namespace

void MainWindow::processContextMenu(const QPoint &point) { showRowMenu(*this, ui.processTree, point, processEntries); }
void MainWindow::modulesContextMenu(const QPoint &point) { showRowMenu(*this, ui.modulesTree, point, modulesEntries); }
void MainWindow::tcpContextMenu(const QPoint &point) { showRowMenu(*this, ui.tcpTree, point, tcpEntries); }
void MainWindow::udpContextMenu(const QPoint &point) { showRowMenu(*this, ui.udpTree, point, processOnlyEntries); }
void MainWindow::windowsContextMenu(const QPoint &point) { showRowMenu(*this, ui.windowsTree, point, processOnlyEntries); }

void MainWindow::contextMenuProcessInformation(const QString &pid)
{
    guarded([this, &pid] {
        const std::optional<Row> process = cursor().fetchOne(QString::fromLatin1(processInformationSql), {pid});
        if (!process)
            return;
        QMessageBox box;
        box.setWindowIcon(QIcon(processIconPath));
        box.setWindowTitle(tr("Process information"));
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
    QDesktopServices::openUrl(lookupUrl(settings::virusTotalHost, QStringLiteral("/gui/search/"), text));
}

void MainWindow::contextMenuIPInfo(const QString &ip)
{
    QDesktopServices::openUrl(lookupUrl(settings::ipInfoHost, QStringLiteral("/"), ip));
}

void MainWindow::contextMenuProcessModules(const QString &pid, int table)
{
    guarded([this, &pid, table] {
        ProcessPropertiesWindow dialog(*this, pid);
        if (table == 0)
            dialog.ShowProcessModules();
        else
            dialog.ShowProcessConnection();
        dialog.exec();
    });
}

void MainWindow::contextMenuFileAttributes(const QString &attr)
{
    guarded([&attr] {
        FileAttrWindow dialog(nullptr, attr);
        dialog.exec();
    });
}
