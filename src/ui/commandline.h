#pragma once

#include <QStringList>

class MainWindow;

// The program defines no option of its own: a first argument left after Qt took its own options
// is the path of an evidence database to open.
void openEvidenceFromArguments(MainWindow &window, const QStringList &arguments);
