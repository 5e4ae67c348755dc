#pragma once
// Small helpers shared by the window's test suites, built once as a library: icons and tree
// contents, and answering the modal windows and menus an operation opens. The fixtures come from
// testfixtures.h, which suites below the window use alone.

#include "testfixtures.h"

#include <QIcon>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <QSize>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class MainWindow;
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

// Whether an icon shows the picture stored under a resource path.
bool showsIcon(const QIcon &icon, const QString &path);
// A tree's header labels, and the texts of its top-level rows, one list a row.
QStringList headerOf(const QTreeWidget &tree);
QList<QStringList> rowsOf(const QTreeWidget &tree);

// The wait before the progress dialog shows, for the tests that wait for it: the program's own
// second is what a user sees, and these tests only need the dialog to come.
constexpr int quickDialogMs = 20;
// For tests whose long read comes after a few short ones, which must be done before it shows.
constexpr int dialogAfterShortReadsMs = 300;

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
    // The windows answered that are still shown: a window whose answer opened another one (a file
    // dialog asking whether to replace a file) is active again for a moment once that one closes,
    // and must not take the next window's answer.
    QList<QPointer<QWidget>> m_answered;
    QTimer m_timer;
};

// What a file dialog offered before it was answered: its title, folder, file name, the file types
// and the one chosen by default.
struct SeenFileDialog
{
    QString title;
    QString folder;
    QString fileName;
    QStringList fileTypes;
    QString fileType;
};

// Picks a file in a file dialog the way a user types it in, and the file type when one is given;
// `seen` gets what the dialog offered.
ModalAnswerer::Handler chooseFile(const QString &path, SeenFileDialog *seen = nullptr, const QString &fileType = {});
ModalAnswerer::Handler cancelDialog(QString *title = nullptr);
// Presses Cancel in the progress dialog of a long read or step; `label` gets what the dialog said.
ModalAnswerer::Handler pressCancelOfProgress(QString *label);
// Picks the entry of a popup menu with the given text, as a user clicks it.
ModalAnswerer::Handler chooseMenuEntry(const QString &text, QStringList *entries = nullptr);

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

ModalAnswerer::Handler closeMessageBox(SeenBox *seen);
// Presses the button of a message box with this text, as the analyst clicks it; `buttons` gets the
// texts of all its buttons, `seen` the box.
ModalAnswerer::Handler pressButton(const QString &text, QStringList *buttons = nullptr, SeenBox *seen = nullptr);

// The main window of a suite, over cases written from SQL text into a temporary folder of its
// own, new for every window: built, given a size, shown and exposed, its failures recorded
// instead of written to standard error.
class WindowFixture
{
public:
    WindowFixture();
    ~WindowFixture();

    // A new window and a new folder in place of the earlier ones, and no failure recorded; false
    // when the window was never exposed. An empty size keeps the form's own.
    bool start(QSize size = QSize(1050, 724));
    // The window goes, and the Tools windows it owns with it.
    void stop();

    MainWindow &window() const { return *m_window; }
    MainWindow &operator*() const { return *m_window; }
    MainWindow *operator->() const { return m_window.get(); }
    MainWindow *get() const { return m_window.get(); }

    // A file's path in the fixture's folder, and the folder.
    QString filePath(const QString &name) const { return m_dir->filePath(name); }
    QString folder() const { return m_dir->path(); }
    // Writes a database from SQL text into the folder, under a new name unless one is given; a
    // fixture whose SQL fails ends the suite.
    QString writeCase(const QString &sql, const QString &fileName = QString());
    // Writes the case and opens it; what opening reported is forgotten (a fixture without a Case
    // table fails the Case view that opening shows). A case that does not open ends the suite.
    QString openCase(const QString &sql, const QString &fileName = QString());

    QStringList reported; // every failure the window reported, in order

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    int m_cases = 0;
};

} // namespace testsupport
