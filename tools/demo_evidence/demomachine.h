#pragma once

#include "demorandom.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <vector>

namespace demo {

// The imaginary Windows workstation that every table describes. Tables draw on the same
// processes, users and addresses so that lookups between them (pid, hashes, names) find each other.

enum class ProcessKind { Kernel, Service, Session, Shell, Browser, Office, Tool, Suspicious };

struct DemoProcess
{
    QString pid;
    QString ppid;
    QString name;
    QString file;
    QString cmd;
    QString user;
    QString sessionId;
    QString startTime;
    QString signedFlag; // "True", "False" or what a failed check leaves ("", "true", "Unknown")
    QString company;
    QString description;
    QString attributes; // decimal FILE_ATTRIBUTE_* mask
    ProcessKind kind = ProcessKind::Service;
};

struct DemoUser
{
    QString name;
    QString fullName;
    QString domain;
    QString rid;
};

inline const QString kHostName = QStringLiteral("WS-FIN-07");
inline const QString kDomain = QStringLiteral("CORP");
inline const QString kDnsSuffix = QStringLiteral("corp.example");
inline const QString kLocalAddress = QStringLiteral("192.168.10.23");
inline const QString kGateway = QStringLiteral("192.168.10.1");
inline const QString kFileServer = QStringLiteral("192.168.10.5");
inline const QString kDomainController = QStringLiteral("192.168.10.2");
inline const QString kMacAddress = QStringLiteral("3C-52-82-4F-A1-07");
inline const QString kAttackerAddress = QStringLiteral("203.0.113.45");
inline const QString kMachineSid = QStringLiteral("S-1-5-21-3623811015-3361044348-30300820");
inline const QString kMainUser = QStringLiteral("m.keller");

QString sha256Of(const QString &path);       // the same file always has the same hash
QString stamp(const QDateTime &time);        // "2024-03-14 10:42:17"
QString windowsStamp(const QDateTime &time); // "3/14/2024 10:42:17 AM", as schtasks prints it
QString fileTimeStamp(const QDateTime &time); // "133548865370000000": 100 ns ticks since 1601
QString webKitStamp(const QDateTime &time);   // "13354886537000000": microseconds since 1601, as Chrome keeps them
QString publicAddress(DemoRandom &random);   // documentation ranges only
QString lanAddress(DemoRandom &random);
QString userProfile(const QString &user); // C:\Users\<user>

// Hands out increasing timestamps spread over [start, end].
class DemoTimeline
{
public:
    DemoTimeline(const QDateTime &start, const QDateTime &end, int count, DemoRandom &random);
    QString next();
    QDateTime nextTime();

private:
    QDateTime start_;
    qint64 stepSeconds_;
    int index_ = 0;
    DemoRandom &random_;
};

struct DemoMachine
{
    explicit DemoMachine(int rows);

    static QDateTime collectionTime();

    int rows;
    DemoRandom random;
    QDateTime collectedAt;
    QDateTime bootedAt;
    std::vector<DemoUser> users;
    std::vector<DemoProcess> processes;

    // rows for rare events: a tenth, at least two
    int rareRows() const { return rows / 10 > 2 ? rows / 10 : 2; }

    const DemoProcess &anyProcess();
    // A process of one of the given names when the list has one, any process otherwise.
    const DemoProcess &processLike(std::initializer_list<const char *> names);
    const DemoProcess *findProcess(const QString &name) const;

private:
    QHash<QString, std::vector<std::size_t>> byName_;
};

} // namespace demo
