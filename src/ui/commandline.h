#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class MainWindow;

namespace ostrel {

// How the program's arguments are shared between Qt and the program, decided before the
// QApplication exists (Qt takes its options out of argv as it starts): an argument that names an
// existing file is an evidence database whatever Qt would make of it ("-reverse"), and after "--"
// no argument is an option.
struct ProgramArguments
{
    QList<int> forQt;     // indices into the arguments, the program's name first
    QString evidencePath; // the first database named; empty for none
};
ProgramArguments splitProgramArguments(const QStringList &arguments,
                                       const std::function<bool(const QString &)> &namesExistingFile);

// The program defines no option of its own: a first argument left after Qt took its own options
// is the path of an evidence database to open.
void openEvidenceFromArguments(MainWindow &window, const QStringList &arguments);

} // namespace ostrel
