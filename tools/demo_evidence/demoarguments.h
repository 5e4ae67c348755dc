/*
 * Gives the result of parsing as one variant of settings, help request or error, with 300 rows and
 * no overwriting where the options are not given.
 */
#pragma once

#include "demoevidence.h"

#include <QString>
#include <QStringList>

#include <variant>

struct DemoArguments
{
    QString folder;
    int rows = kDefaultDemoRows;
    ExistingEvidence existing = ExistingEvidence::Refuse;
};

struct DemoHelpRequested
{};

struct DemoArgumentError
{
    QString message;
};

using DemoCommand = std::variant<DemoArguments, DemoHelpRequested, DemoArgumentError>;

// arguments excludes the program name.
DemoCommand parseDemoArguments(const QStringList &arguments);

QString demoUsage(const QString &programName);
