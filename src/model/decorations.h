#pragma once

#include <QString>

#include <optional>

namespace ostrel {

// What a table view adds to each row before the row is shown.
enum class DecorationKind {
    None,
    StatusIcon, // green, red or gray dot on column 0 from the "True"/"False" flag in `column`
    RowIcon,    // the fixed `icon` on `column` of every row
    OfficeIcon, // Word, Excel or PowerPoint icon on column 0 from the extension of the name in `column`
    LineFeeds,  // line feeds in `column` shown as "<newline>", so every row stays one line
};

struct Decoration
{
    DecorationKind kind = DecorationKind::None;
    int column = 0;
    const char *icon = nullptr;
};

struct CellIcon
{
    int column;
    QString path;
};

QString statusIconPath(const QString &flag);
// Empty when the extension names no Office document type.
QString officeIconPath(const QString &fileName);
QString withLineFeedsMarked(QString text);

// The icon a decoration sets, given the text of the cell it reads (empty when the row lacks it).
std::optional<CellIcon> decorationIcon(const Decoration &decoration, const QString &cell);

} // namespace ostrel
