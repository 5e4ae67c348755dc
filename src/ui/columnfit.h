#pragma once

class QTreeWidget;

namespace ostrel {

inline constexpr int fitSampleRows = 1000;
inline constexpr int fitWidestColumn = 400;

// Sizes every column but the last, which takes what is left, to the wider of its header label and
// the widest of its first rows' cells (icon included), at most the larger of 400 pixels and a third
// of the view's width. The analyst can resize afterwards; a double-click on a divider still fits.
void fitColumns(QTreeWidget &tree);

// The widest a fitted column may be in this view.
int fittedColumnLimit(const QTreeWidget &tree);

} // namespace ostrel
