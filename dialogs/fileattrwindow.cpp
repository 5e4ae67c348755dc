#include "fileattrwindow.h"

#include "attributemask.h"
#include "failure.h"
#include "win32.h"

#include <QCheckBox>
#include <QHash>
#include <QKeyEvent>


FileAttrWindow::FileAttrWindow(QWidget * /*parent*/, const QString &dwAttributes)
{
    ui.setupUi(this);
    setWindowTitle(QStringLiteral("File Attributes: ") + dwAttributes);

    const std::optional<qint64> mask = parseAttributeMask(dwAttributes);
    if (!mask && dwAttributes.trimmed().isEmpty())
        throw Failure(QStringLiteral("the mask is empty"));
    if (!mask)
        throw Failure(QStringLiteral("%1 is not a whole number").arg(dwAttributes));
    markFlags(*mask);
    keepBoxesFromUser();
}

void FileAttrWindow::markFlags(qint64 mask)
{
    QHash<QString, QCheckBox *> boxByName;
    for (QCheckBox *box : findChildren<QCheckBox *>())
        boxByName.insert(box->text(), box);

    // A negative mask counts in two's complement, so its sign bits mark the flags too.
    for (const FileAttributeFlag &flag : fileAttributeFlags) {
        if ((mask & flag.value) == 0)
            continue;
        if (QCheckBox *box = boxByName.value(QString::fromLatin1(flag.name.data(), qsizetype(flag.name.size()))))
            box->setCheckState(Qt::PartiallyChecked);
    }
}

// The form makes these boxes not checkable, but QCheckBox still steps a tri-state box to its next
// state on a click or the space key. Filtering that input keeps the marks while the boxes stay in
// the focus chain.
void FileAttrWindow::keepBoxesFromUser()
{
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        if (!box->isCheckable())
            box->installEventFilter(this);
    }
}

bool FileAttrWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select)
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
