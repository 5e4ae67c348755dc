// Writes the icon set into a folder: ostrel_icongen <output folder> [--contact-sheet <png file>]

#include "contactsheet.h"
#include "icongen.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

// Returns 2 for wrong arguments and 1 when a folder or file cannot be written. It stops at the
// first failure, and files written before that stay in place.
int main(int argc, char *argv[])
{
    // Drawing needs no display; the offscreen platform lets the generator run on build machines.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is constructed, so the variable has to be set
    // before it.
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    QString sheetPath;
    if (const qsizetype at = args.indexOf(QStringLiteral("--contact-sheet")); at >= 0 && at + 1 < args.size()) {
        // Option and value are taken out together, so the folder may stand before or after them.
        sheetPath = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: ostrel_icongen <output folder> [--contact-sheet <png file>]\n");
        return 2;
    }

    const QDir folder(args.first());
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QMap<QString, QByteArray> files = icongen::renderIconSet();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(folder.filePath(it.key()));
        // Comparing the count also catches a short write, which does not return -1.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(it.value()) != it.value().size()) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
            return 1;
        }
    }
    // The sheet is rendered only when a path was given, and from the same bytes that were just
    // written.
    if (!sheetPath.isEmpty() && !icongen::contactSheet(files).save(sheetPath, "png")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sheetPath));
        return 1;
    }
    return 0;
}
