#include "commandline.h"

#include "mainwindow.h"

void openEvidenceFromArguments(MainWindow &window, const QStringList &arguments)
{
    if (arguments.size() > 1 && !arguments.at(1).isEmpty())
        window.openEvidence(arguments.at(1));
}
