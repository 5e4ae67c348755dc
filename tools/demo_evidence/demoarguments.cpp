/*
 * Reads the command line once from left to right and returns settings, a request for help or an
 * error; help or the first error ends the scan, and options may stand before or after the folder.
 */
#include "demoarguments.h"

DemoCommand parseDemoArguments(const QStringList &arguments)
{
    DemoArguments parsed;
    bool haveFolder = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            return DemoHelpRequested{};
        if (argument == QLatin1String("--force")) {
            parsed.existing = ExistingEvidence::Replace;
        } else if (argument == QLatin1String("--rows")) {
            if (i + 1 >= arguments.size())
                return DemoArgumentError{QStringLiteral("--rows needs a number")};
            bool ok = false;
            // The ++i consumes the value, so the loop does not meet it again as a folder. toInt
            // leaves ok false for words, fractions and numbers too large for an int.
            const int rows = arguments.at(++i).toInt(&ok);
            if (!ok || rows < 1 || rows > kMaxDemoRows)
                return DemoArgumentError{QStringLiteral("--rows must be a whole number from 1 to %1, not \"%2\"")
                                             .arg(kMaxDemoRows)
                                             .arg(arguments.at(i))};
            parsed.rows = rows;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // A lone "-" is one character long, so it is not an option and is taken as the folder.
            return DemoArgumentError{QStringLiteral("unknown option %1").arg(argument)};
        } else if (haveFolder) {
            return DemoArgumentError{QStringLiteral("only one folder may be given")};
        } else {
            parsed.folder = argument;
            haveFolder = true;
        }
    }
    // An empty argument sets haveFolder too, so the text itself is checked as well.
    if (!haveFolder || parsed.folder.isEmpty())
        return DemoArgumentError{QStringLiteral("no output folder given")};
    return parsed;
}

QString demoUsage(const QString &programName)
{
    return QStringLiteral("usage: %1 <folder> [--rows N] [--force]").arg(programName);
}
