#pragma once

class QString;
class QTreeWidget;

namespace ostrel {

// The row filter: hides the top-level rows of a view none of whose cells contains the text,
// ignoring case (both sides lower-cased with Unicode's mapping; no match across two cells), and
// shows every other row. It remembers what it applied to each view, so that a longer text tests
// only the rows still shown and a shorter one only the rows hidden; only rows whose state changes
// are touched.
void applyRowFilter(QTreeWidget &tree, const QString &text);

// The number of rows of the view that the filter hides now.
int filteredOutRows(const QTreeWidget &tree);

} // namespace ostrel
