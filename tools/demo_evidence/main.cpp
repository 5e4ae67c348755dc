/*
 * Parses the command line into one of three outcomes and turns each into output and an exit code:
 * 0 for help or written evidence, 1 when writing fails, 2 for bad arguments. Results go to
 * standard output, errors to standard error.
 */
#include "demoarguments.h"
#include "demoevidence.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// Merges several lambdas into one visitor. The using line puts their call operators into one
// overload set, so the argument type picks the handler.
template <class... Handlers>
struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

} // namespace

int main(int argc, char *argv[])
{
    // Painting into a QImage needs no window system, so the tool runs without a display.
    QCoreApplication app(argc, argv);

    QStringList arguments = QCoreApplication::arguments();
    // Taking the first entry out also leaves only the real arguments for the parser; the fixed
    // name covers an empty list.
    const QString program =
        arguments.isEmpty() ? QStringLiteral("ostrel_demo_evidence") : QFileInfo(arguments.takeFirst()).fileName();
    QTextStream out(stdout);
    QTextStream err(stderr);

    return std::visit(Overloaded{
                          [&](const DemoHelpRequested &) {
                              out << demoUsage(program) << Qt::endl;
                              return 0;
                          },
                          [&](const DemoArgumentError &failure) {
                              err << program << ": " << failure.message << Qt::endl << demoUsage(program) << Qt::endl;
                              return 2;
                          },
                          [&](const DemoArguments &parsed) {
                              QString error;
                              if (!writeDemoEvidence(parsed.folder, parsed.rows, &error, parsed.existing)) {
                                  err << program << ": " << error << Qt::endl;
                                  return 1;
                              }
                              out << "wrote demo evidence to " << parsed.folder << Qt::endl;
                              return 0;
                          },
                      },
                      parseDemoArguments(arguments));
}
