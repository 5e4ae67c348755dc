#pragma once
// Small helpers shared by the test suites: fixtures from SQL text and answering modal windows.

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <unistd.h>
#include <sqlite3.h>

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

// Runs SQL text on a database file (created when missing), failing the test on any error.
inline bool execSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        qWarning("cannot open %s", qPrintable(path));
        sqlite3_close(db);
        return false;
    }
    char *error = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        qWarning("SQL failed: %s", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

inline QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

inline QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Every file of a folder with its size, modification time and hash: what "unchanged" means.
inline QStringList folderState(const QString &folder)
{
    QStringList state;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                              QDir::Name);
    for (const QFileInfo &entry : entries) {
        state << QStringLiteral("%1 %2 %3 %4")
                     .arg(entry.fileName())
                     .arg(entry.size())
                     .arg(entry.lastModified().toMSecsSinceEpoch())
                     .arg(QString::fromLatin1(sha256Of(entry.absoluteFilePath())));
    }
    return state;
}

// Answers the popup menus and modal windows that an operation opens, one handler per window, in
// order. Each handler receives the window Qt reports as the active popup or modal widget.
class ModalAnswerer
{
public:
    using Handler = std::function<void(QWidget *)>;

    explicit ModalAnswerer(QList<Handler> handlers) : m_handlers(std::move(handlers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(5);
    }

    bool allAnswered() const { return m_handlers.isEmpty(); }

private:
    void poll()
    {
        QWidget *window = QApplication::activePopupWidget();
        if (!window)
            window = QApplication::activeModalWidget();
        if (!window || window == m_last || m_handlers.isEmpty())
            return;
        m_last = window;
        // Run from a timer of its own, so that a window the answer opens is answered in turn.
        QTimer::singleShot(0, window, [window, handler = m_handlers.takeFirst()] { handler(window); });
    }

    QList<Handler> m_handlers;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

// Picks a file in the open dialog the way a user types it in.
inline ModalAnswerer::Handler chooseFile(const QString &path)
{
    return [path](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        QVERIFY2(dialog, "expected the open-file dialog");
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(path);
        static_cast<QDialog *>(dialog)->accept();
    };
}

inline ModalAnswerer::Handler cancelDialog(QString *title = nullptr)
{
    return [title](QWidget *window) {
        if (title)
            *title = window->windowTitle();
        static_cast<QDialog *>(window)->reject();
    };
}

// Picks the entry of a popup menu with the given text, as a user clicks it.
inline ModalAnswerer::Handler chooseMenuEntry(const QString &text, QStringList *entries = nullptr)
{
    return [text, entries](QWidget *window) {
        auto *menu = qobject_cast<QMenu *>(window);
        QVERIFY2(menu, "expected a popup menu");
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (entries)
                *entries << action->text();
            if (action->text() == text)
                chosen = action;
        }
        if (!chosen) {
            menu->close();
            return;
        }
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    };
}

struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

inline ModalAnswerer::Handler closeMessageBox(SeenBox *seen)
{
    return [seen](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        QVERIFY2(box, "expected a message box");
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        box->accept();
    };
}

} // namespace testsupport

namespace testsupport {

// Collects what the code under test writes to standard error while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        m_file = std::tmpfile();
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture()
    {
        restore();
        std::fclose(m_file);
    }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QString text()
    {
        restore();
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[4096];
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, m_file))
            bytes.append(buffer, qsizetype(n));
        return QString::fromLocal8Bit(bytes);
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    int m_saved = -1;
    std::FILE *m_file = nullptr;
};

inline QString fixtureSql(const QString &name)
{
    QFile file(QStringLiteral(OSTREL_SOURCE_DIR "/tests/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Whether an icon shows the picture stored under a resource path.
inline bool showsIcon(const QIcon &icon, const QString &path)
{
    const QImage expected = QIcon(path).pixmap(QSize(24, 24)).toImage();
    return !expected.isNull() && icon.pixmap(QSize(24, 24)).toImage() == expected;
}

} // namespace testsupport
