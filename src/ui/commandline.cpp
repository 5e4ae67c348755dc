/*
 * Sorts the raw arguments in one pass into those Qt must see and the one path to open, and opens a
 * path from an argument list. Arguments for Qt are kept as indices, not text, so a caller can pick
 * the matching entries out of the original argv. Whether an argument names a file is asked through
 * a callback, so the split itself touches neither the disk nor a QApplication.
 */
#include "commandline.h"

#include "mainwindow.h"

namespace ostrel {

namespace {

// Qt's own options that take the next argument as their value ("-platform offscreen").
bool takesValue(const QString &option)
{
    static const QStringList options{
        QStringLiteral("-platform"),
        QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),
        QStringLiteral("-qmljsdebugger"),
        QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),
        QStringLiteral("-session"),
        QStringLiteral("-display"),
        QStringLiteral("-geometry"),
        QStringLiteral("-title"),
        QStringLiteral("-name"),
        QStringLiteral("-qwindowgeometry"),
        QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),
        QStringLiteral("-font"),
        QStringLiteral("-fn"),
        QStringLiteral("-background"),
        QStringLiteral("-bg"),
        QStringLiteral("-foreground"),
        QStringLiteral("-fg"),
        QStringLiteral("-button"),
        QStringLiteral("-btn"),
        QStringLiteral("-visual"),
        QStringLiteral("-ncols"),
        QStringLiteral("-im"),
        QStringLiteral("-inputstyle"),
    };
    // Qt accepts its options with one dash or two, so "--platform" is looked up as "-platform".
    // The match is exact: "-style=fusion" is not in the list, so the argument after it is not
    // taken as its value.
    QString name = option;
    if (name.startsWith(QLatin1String("--")))
        name.remove(0, 1);
    return options.contains(name);
}

} // namespace

ProgramArguments splitProgramArguments(const QStringList &arguments,
                                       const std::function<bool(const QString &)> &namesExistingFile)
{
    ProgramArguments split;
    if (arguments.isEmpty())
        return split;
    split.forQt.append(0);
    // The first path wins; later ones are dropped, and still not passed on to Qt.
    const auto take = [&split](const QString &path) {
        if (split.evidencePath.isEmpty())
            split.evidencePath = path;
    };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            // Paths here are taken without asking whether the file exists, so a mistyped name
            // still arrives as the evidence path. The "--" itself goes to neither side.
            for (++i; i < arguments.size(); ++i) {
                if (!arguments.at(i).isEmpty())
                    take(arguments.at(i));
            }
            break;
        }
        // This test comes before the option lookup, which is what lets a file named like an option
        // win.
        if (!argument.isEmpty() && namesExistingFile(argument)) {
            take(argument);
            continue;
        }
        split.forQt.append(i);
        // The value goes along with its option without the file test, so a file called "offscreen"
        // does not break "-platform offscreen". For "ostrel -platform offscreen a.db" with a.db
        // existing, forQt is 0, 1, 2 and the path is "a.db".
        if (takesValue(argument) && i + 1 < arguments.size())
            split.forQt.append(++i);
    }
    return split;
}

void openEvidenceFromArguments(MainWindow &window, const QStringList &arguments)
{
    // Entry 0 is the program's name.
    if (arguments.size() > 1 && !arguments.at(1).isEmpty())
        window.openEvidence(arguments.at(1));
}

} // namespace ostrel
