/*
 * Drives the main window's tests: it reads icons and tree contents back as comparable values,
 * answers the menus and dialogs that block an operation, and owns the window under test with its
 * folder. A test creates a ModalAnswerer before it starts the operation; the answerer's timer
 * keeps firing in the nested event loop of the open dialog and hands that window to the next
 * handler. The functions returning a Handler only build it, so the pointers given to them must
 * stay valid until the handler has run. WindowFixture needs start() before its window is used.
 */
#include "testsupport.h"

#include "mainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;

namespace testsupport {

// A path without a picture yields a null image and therefore false, so a misspelt path cannot
// match an empty icon.
bool showsIcon(const QIcon &icon, const QString &path)
{
    const QImage expected = QIcon(path).pixmap(QSize(24, 24)).toImage();
    return !expected.isNull() && icon.pixmap(QSize(24, 24)).toImage() == expected;
}

QStringList headerOf(const QTreeWidget &tree)
{
    QStringList labels;
    for (int column = 0; column < tree.columnCount(); ++column)
        labels << tree.headerItem()->text(column);
    return labels;
}

QList<QStringList> rowsOf(const QTreeWidget &tree)
{
    QList<QStringList> rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QStringList row;
        for (int column = 0; column < tree.columnCount(); ++column)
            row << tree.topLevelItem(i)->text(column);
        rows << row;
    }
    return rows;
}

ModalAnswerer::ModalAnswerer(QList<Handler> handlers) : m_handlers(std::move(handlers))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(5);
}

void ModalAnswerer::poll()
{
    // A popup goes first: a menu opened over a modal dialog is the one waiting for input.
    QWidget *window = QApplication::activePopupWidget();
    if (!window)
        window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || m_handlers.isEmpty())
        return;
    // A window that went away may come again, as the progress dialog does for every batch.
    m_answered.removeIf([](const QPointer<QWidget> &answered) { return !answered || !answered->isVisible(); });
    if (m_answered.contains(window))
        return;
    // Noted before the handler runs, because the timer goes on polling while the handler is
    // pending. The handler leaves the list here too, so allAnswered() turns true once the last one
    // is scheduled.
    m_answered.append(window);
    // Run from a timer of its own, so that a window the answer opens is answered in turn.
    QTimer::singleShot(0, window, [window, handler = m_handlers.takeFirst()] { handler(window); });
}

ModalAnswerer::Handler chooseFile(const QString &path, SeenFileDialog *seen, const QString &fileType)
{
    return [path, seen, fileType](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        QVERIFY2(dialog, "expected a file dialog");
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        // Taken before the type and the name are changed below, so `seen` holds the dialog's own
        // defaults.
        if (seen)
            *seen = {dialog->windowTitle(), dialog->directory().absolutePath(), edit->text(), dialog->nameFilters(),
                     dialog->selectedNameFilter()};
        if (!fileType.isEmpty())
            dialog->selectNameFilter(fileType);
        edit->setText(path);
        // QFileDialog declares accept() protected; the call through QDialog is allowed and, being
        // virtual, still runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    };
}

// The window must be a QDialog; its kind is not checked, so this serves file dialogs and message
// boxes alike.
ModalAnswerer::Handler cancelDialog(QString *title)
{
    return [title](QWidget *window) {
        if (title)
            *title = window->windowTitle();
        static_cast<QDialog *>(window)->reject();
    };
}

ModalAnswerer::Handler pressCancelOfProgress(QString *label)
{
    return [label](QWidget *window) {
        auto *progress = qobject_cast<QProgressDialog *>(window);
        QVERIFY2(progress, "expected the progress dialog");
        *label = progress->labelText();
        progress->cancel();
    };
}

// `entries` gets the texts in menu order, with an empty text for a plain separator. Of several
// entries with the same text the last is taken.
ModalAnswerer::Handler chooseMenuEntry(const QString &text, QStringList *entries)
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
        // Closing the menu ends its event loop, so the operation returns and the test can compare
        // `entries`.
        if (!chosen) {
            menu->close();
            return;
        }
        // Return triggers the active entry through the menu's own key handling, which also closes
        // the menu.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    };
}

ModalAnswerer::Handler closeMessageBox(SeenBox *seen)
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

ModalAnswerer::Handler pressButton(const QString &text, QStringList *buttons, SeenBox *seen)
{
    return [=](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        QVERIFY2(box, "expected a message box");
        if (seen)
            *seen = {box->windowTitle(), box->text(), box->icon()};
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            if (buttons)
                *buttons << button->text();
            // The text must match exactly, including an ampersand that marks a shortcut key.
            if (button->text() == text)
                chosen = button;
        }
        QVERIFY2(chosen, qPrintable(text));
        chosen->click();
    };
}

WindowFixture::WindowFixture() : m_dir(std::make_unique<QTemporaryDir>())
{}
// Defined here because the header only declares MainWindow, and unique_ptr needs the full class to
// delete it. The window is declared after the folder, so it is destroyed first.
WindowFixture::~WindowFixture() = default;

bool WindowFixture::start(QSize size)
{
    // The old window goes before its folder, which may hold the database it has open, and before
    // `reported` is cleared.
    m_window.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_cases = 0;
    reported.clear();
    m_window = std::make_unique<MainWindow>();
    m_window->setFailureSink([this](const QString &message) { reported << message; });
    if (size.isValid())
        m_window->resize(size);
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

void WindowFixture::stop()
{
    m_window.reset();
}

// Only unnamed cases count: case1.db, then case2.db. A name used twice runs the second SQL text on
// the database already there.
QString WindowFixture::writeCase(const QString &sql, const QString &fileName)
{
    const QString path = m_dir->filePath(fileName.isEmpty() ? QStringLiteral("case%1.db").arg(++m_cases) : fileName);
    if (!execSql(path, sql))
        qFatal("fixture SQL failed");
    return path;
}

QString WindowFixture::openCase(const QString &sql, const QString &fileName)
{
    const QString path = writeCase(sql, fileName);
    if (!m_window->openEvidence(path))
        qFatal("fixture did not open");
    reported.clear();
    return path;
}

} // namespace testsupport
