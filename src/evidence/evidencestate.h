#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace ostrel {

// What an evidence database and the files beside it looked like at one moment: enough to tell
// that a writer (a collector still running) changed them. A few stat and read calls, no more.
class EvidenceState
{
public:
    // Reads the state of the database at path and of its -wal and -journal.
    static EvidenceState of(const QString &databasePath);

    // When this state differs from an earlier one: which file changed and how, in the words a
    // failure uses ("evidence.db-wal changed", "evidence.db-journal appeared"); empty when none did.
    QString changeSince(const EvidenceState &earlier) const;

private:
    struct File
    {
        QString name;
        bool exists = false;
        bool regular = false;
        qint64 size = 0;
        QByteArray header; // the bytes a writer changes on every commit or restart
        bool operator==(const File &) const = default;
    };
    static File read(const QString &path, qint64 headerOffset, qint64 headerLength);

    std::array<File, 3> m_files; // the database, its -wal, its -journal
};

} // namespace ostrel
