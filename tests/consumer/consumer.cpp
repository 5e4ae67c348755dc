#include "casecell.h"
#include "databasescanwindow.h"
#include "evidencedatabase.h"
#include "evidencelayout.h"
#include "failure.h"
#include "iconset.h"
#include "indicatorlist.h"
#include "mainwindow.h"
#include "readprogress.h"
#include "rowfilter.h"
#include "tableentries.h"
#include "tablestore.h"
#include "taskscsv.h"
#include "timeline.h"
#include "viewdefinitions.h"
#include "win32.h"

#include <QApplication>

// Names a project of its own gives its own things: the viewer keeps its names in its namespace,
// so each of these stands beside the viewer's headers (a name of the viewer's left in the global
// namespace would be declared twice here).
using Failure = int;
using Row = int;
using CaseCell = int;
using EvidenceDatabase = int;
using quotedIdentifier = int;
using readTaskList = int;
using evidence = int;
using Timeline = int;
using IndicatorList = int;
using navigation = int;
using win32 = int;
using FILE_ATTRIBUTE_READONLY = int;
using fileAttributeFlags = int;
using TableStore = int;
using applyRowFilter = int;
using views = int;
using ViewKind = int;
using CaseHost = int;
using ReadProgress = int;
using DatabaseScanWindow = int;
using registerIconSet = int;

// Builds the main window through the library alone and checks it starts on its empty page.
int main(int argc, char *argv[])
{
    ostrel::registerIconSet();
    QApplication app(argc, argv);
    MainWindow window;
    return window.ui.stackedWidget->currentWidget() == window.ui.MAINPAGE ? 0 : 1;
}
