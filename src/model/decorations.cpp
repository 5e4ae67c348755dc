/*
 * Maps a cell's text to the icon or the changed text that a decorated row shows. decorationIcon()
 * picks by kind, and the helpers turn a flag or a file name into a path under one icon prefix.
 * Nothing here loads an icon or touches a view: the functions return paths and texts for the
 * caller to apply.
 */
#include "decorations.h"

#include <QStringList>

namespace ostrel {

namespace {

const QString iconPrefix = QStringLiteral(":/Icons/Icons/");

QString iconPath(const char *fileName)
{
    return iconPrefix + QLatin1StringView(fileName);
}

} // namespace

QString statusIconPath(const QString &flag)
{
    // The comparison is exact, so "true" in lower case or an empty cell gets the gray icon.
    if (flag == u"True")
        return iconPath("icons8-circle-green24.png");
    if (flag == u"False")
        return iconPath("icons8-circle-red-24.png");
    return iconPath("icons8-circle-gray24.png");
}

QString officeIconPath(const QString &fileName)
{
    // The last piece after a dot; a name without a dot counts whole, a trailing dot gives nothing.
    const QString lower = fileName.toLower();
    // Without a dot lastIndexOf() gives -1, so mid(0) takes the whole name; "Report.DOCX" gives
    // "docx".
    const QString extension = lower.mid(lower.lastIndexOf(u'.') + 1);
    static const QStringList word{QStringLiteral("docx"), QStringLiteral("doc"), QStringLiteral("rtf")};
    static const QStringList excel{QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("csv")};
    static const QStringList powerPoint{QStringLiteral("pptx"), QStringLiteral("pptm"), QStringLiteral("ppt")};
    if (word.contains(extension))
        return iconPath("icons8-word-file-48.png");
    if (excel.contains(extension))
        return iconPath("icons8-microsoft-excel-48.png");
    if (powerPoint.contains(extension))
        return iconPath("icons8-microsoft-powerpoint-48.png");
    return {};
}

QString withLineFeedsMarked(QString text)
{
    return text.replace(u'\n', QStringLiteral("<newline>"));
}

std::optional<CellIcon> decorationIcon(const Decoration &decoration, const QString &cell)
{
    switch (decoration.kind) {
    case DecorationKind::None:
    // LineFeeds changes the text of a cell, through withLineFeedsMarked(), and so sets no icon.
    case DecorationKind::LineFeeds:
        return std::nullopt;
    case DecorationKind::StatusIcon:
        return CellIcon{0, statusIconPath(cell)};
    case DecorationKind::RowIcon:
        return CellIcon{decoration.column, iconPath(decoration.icon)};
    case DecorationKind::OfficeIcon:
        if (const QString path = officeIconPath(cell); !path.isEmpty())
            return CellIcon{0, path};
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ostrel
