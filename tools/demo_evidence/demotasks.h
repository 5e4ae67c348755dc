#pragma once

#include "demomachine.h"

#include <QString>

#include <vector>

namespace demo {

// One scheduled task of the demo machine; the task list and the task-creation events both use them.
struct DemoTask
{
    const char *folder; // "\" or "\Microsoft\Windows\Defrag"
    const char *name;
    const char *author;
    const char *command;
    const char *arguments;
    const char *runAs;
    const char *scheduleType; // "Daily", "Weekly", "At logon time", "On idle", "One Time Only", "At system start up"
    const char *startTime;
    const char *days;
    const char *comment;
    const char *status; // "Ready", "Running", "Disabled"
    bool planted;       // created during the intrusion
};

const std::vector<DemoTask> &demoTasks();

QString taskPath(const DemoTask &task); // folder plus name, as TaskName shows it
QString taskXml(const DemoTask &task, const QString &registered, const QString &lineEnd);

// Writes Tasks.csv in the form of `schtasks /query /fo csv /v`: UTF-8, every field quoted,
// the header line repeated before the tasks of each folder, CRLF line ends.
void writeTasksCsv(const QString &path, const QDateTime &collectedAt);

} // namespace demo
