#pragma once
// Small helpers shared by the test suites, built once as a library: fixtures from SQL text, the
// state of a folder, and answering the modal windows and menus an operation opens.

#include <QIcon>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>

class QTreeWidget;

// Stands in for the desktop's handler of a URL scheme and records what it was handed.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl &url) { urls.append(url); }
};

namespace testsupport {

// Runs SQL text on a database file (created when missing); false, with a warning, on any error.
bool execSql(const QString &path, const QString &sql);
// Writes bytes to a file and returns its path.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray sha256Of(const QString &path);
// Every file of a folder with its size, modification time and hash: what "unchanged" means.
QStringList folderState(const QString &folder);
// The text of a fixture file in tests/fixtures.
QString fixtureSql(const QString &name);
// Whether an icon shows the picture stored under a resource path.
bool showsIcon(const QIcon &icon, const QString &path);
// A tree's header labels, and the texts of its top-level rows, one list a row.
QStringList headerOf(const QTreeWidget &tree);
QList<QStringList> rowsOf(const QTreeWidget &tree);

// Answers the popup menus and modal windows that an operation opens, one handler per window, in
// order. Each handler receives the window Qt reports as the active popup or modal widget.
class ModalAnswerer
{
public:
    using Handler = std::function<void(QWidget *)>;

    explicit ModalAnswerer(QList<Handler> handlers);
    bool allAnswered() const { return m_handlers.isEmpty(); }

private:
    void poll();

    QList<Handler> m_handlers;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Picks a file in a file dialog the way a user types it in.
ModalAnswerer::Handler chooseFile(const QString &path);
ModalAnswerer::Handler cancelDialog(QString *title = nullptr);
// Picks the entry of a popup menu with the given text, as a user clicks it.
ModalAnswerer::Handler chooseMenuEntry(const QString &text, QStringList *entries = nullptr);

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

ModalAnswerer::Handler closeMessageBox(SeenBox *seen);

} // namespace testsupport
