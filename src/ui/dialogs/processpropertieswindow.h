#pragma once

#include "processrowsdialog.h"

class MainWindow;

// The process detail dialog as the main window opens it: the rows of one process (see
// ProcessRowsDialog), with the window that asked for it.
class ProcessPropertiesWindow : public ostrel::ProcessRowsDialog
{
    Q_OBJECT

public:
    // The dialog is top-level: the main window lends its cursor and notes pane, it is not the Qt parent.
    ProcessPropertiesWindow(MainWindow &window, const QString &processId);

    // The window that asked for the dialog: a name outside suites read, though it hides
    // QObject::parent(). The dialog itself reaches the window only as its CaseHost.
    MainWindow &parent;
};
