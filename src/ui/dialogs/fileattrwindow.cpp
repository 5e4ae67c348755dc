#include "fileattrwindow.h"

#include "attributemask.h"
#include "failure.h"
#include "win32.h"

#include <QCheckBox>
#include <QKeyEvent>

#include <iterator>

using namespace ostrel;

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

namespace ostrel {
namespace {

using namespace win32;

// The box of each flag, in the order in which a mask is decoded.
struct FlagBox
{
    qint64 flag;
    QCheckBox *Ui_Dialog::*box;
};

constexpr FlagBox flagBoxes[] = {
    {FILE_ATTRIBUTE_READONLY, &Ui_Dialog::cb_readonly},
    {FILE_ATTRIBUTE_HIDDEN, &Ui_Dialog::cb_hidden},
    {FILE_ATTRIBUTE_SYSTEM, &Ui_Dialog::cb_system},
    {FILE_ATTRIBUTE_DIRECTORY, &Ui_Dialog::cb_dir},
    {FILE_ATTRIBUTE_ARCHIVE, &Ui_Dialog::cb_archive},
    {FILE_ATTRIBUTE_DEVICE, &Ui_Dialog::cb_device},
    {FILE_ATTRIBUTE_NORMAL, &Ui_Dialog::cb_normal},
    {FILE_ATTRIBUTE_TEMPORARY, &Ui_Dialog::cb_temporary},
    {FILE_ATTRIBUTE_SPARSE_FILE, &Ui_Dialog::cb_sparse},
    {FILE_ATTRIBUTE_REPARSE_POINT, &Ui_Dialog::cb_reparse},
    {FILE_ATTRIBUTE_COMPRESSED, &Ui_Dialog::cb_compressed},
    {FILE_ATTRIBUTE_OFFLINE, &Ui_Dialog::cb_offline},
    {FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, &Ui_Dialog::cb_no_indexed},
    {FILE_ATTRIBUTE_ENCRYPTED, &Ui_Dialog::cb_encrypted},
    {FILE_ATTRIBUTE_INTEGRITY_STREAM, &Ui_Dialog::cb_integrity_stream},
    {FILE_ATTRIBUTE_VIRTUAL, &Ui_Dialog::cb_virtual},
    {FILE_ATTRIBUTE_NO_SCRUB_DATA, &Ui_Dialog::cb_no_scrub},
    {FILE_ATTRIBUTE_EA, &Ui_Dialog::cb_ea},
    {FILE_ATTRIBUTE_PINNED, &Ui_Dialog::cb_pinned},
    {FILE_ATTRIBUTE_UNPINNED, &Ui_Dialog::cb_unpinned},
    {FILE_ATTRIBUTE_RECALL_ON_OPEN, &Ui_Dialog::cb_recall_open},
    {FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS, &Ui_Dialog::cb_recall_on_access},
};
static_assert(std::size(flagBoxes) == fileAttributeFlags.size(), "every flag has its box");

} // namespace
} // namespace ostrel

void FileAttrWindow::markFlags(qint64 mask)
{
    // A negative mask counts in two's complement, so its sign bits mark the flags too.
    for (const FlagBox &entry : flagBoxes) {
        if (mask & entry.flag)
            (ui.*entry.box)->setCheckState(Qt::PartiallyChecked);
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
