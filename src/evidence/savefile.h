#pragma once
// Every file the program writes (exports, notes and mark points) is written through SaveFile, so
// that nothing ever lands in the evidence folder, whatever links or other names lead there, and a
// failed write leaves no file and says the system's reason.

#include "failure.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

namespace ostrel {

// The folders that hold a case's evidence, known by device and inode rather than by name, so that
// the same folder reached through a link, a bind mount or a linked parent folder is still known.
class EvidenceFolder
{
public:
    // No case: nothing is evidence.
    EvidenceFolder() = default;
    // The folder of the database as opened and the folder of the file its links lead to.
    static EvidenceFolder ofDatabase(const QString &databasePath);
    // Adds the folders of another database, such as a case about to be opened.
    void addDatabase(const QString &databasePath);

    bool isEmpty() const { return m_folders.isEmpty(); }
    bool contains(quint64 device, quint64 inode) const;
    // The path, links resolved, of the folder with this device and inode; empty when it is none of them.
    QString pathOf(quint64 device, quint64 inode) const;

private:
    struct Folder
    {
        quint64 device;
        quint64 inode;
        QString path;
    };
    void add(const QString &folder);

    QList<Folder> m_folders;
};

// A save refused because the file would land inside the evidence folder; the message says so.
class SaveRefused : public Failure
{
public:
    using Failure::Failure;
};

// The path a save to `path` really writes: every link followed to its end, a dangling link's target
// too, with every folder on the way resolved. Throws Failure with the system's reason when the
// folder does not exist or the links do not end.
QString resolvedSavePath(const QString &path);

// Whether a save to `path` would be refused as inside the evidence folder. A path that cannot be
// resolved is not refused here: its save fails with the reason.
bool savesIntoEvidence(const QString &path, const EvidenceFolder &evidence);

// A file being saved: the chosen path is resolved and checked before anything is created, and the
// bytes go to a new temporary file in the target's folder, which replaces the target only at
// commit(). The folder is opened once and every later step works relative to it, so a link put in
// the way after the check is never followed. Unless committed, no file is left behind.
class SaveFile : public QIODevice
{
public:
    // Throws SaveRefused when the target lies in the evidence folder, and Failure with the chosen
    // path and the system's reason when the temporary file cannot be made.
    SaveFile(const QString &path, const EvidenceFolder &evidence);
    ~SaveFile() override;
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    // The file that commit() replaces or creates: the chosen path with its links followed.
    QString targetPath() const { return m_target; }

    // Writes what is still buffered, makes it durable and puts the file in place of the target.
    // Throws Failure with the reason of the first call that failed, earlier writes included; the
    // temporary file is then gone and the target as it was.
    void commit();

    bool isSequential() const override { return true; }

    // A file descriptor closed by its owner.
    class Descriptor
    {
    public:
        Descriptor() = default;
        explicit Descriptor(int fd) : m_fd(fd) {}
        ~Descriptor() { reset(); }
        Descriptor(Descriptor &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
        Descriptor &operator=(Descriptor &&other) noexcept
        {
            if (this != &other) {
                reset(other.m_fd);
                other.m_fd = -1;
            }
            return *this;
        }
        int get() const { return m_fd; }
        // Closes the descriptor held and takes `fd`; the errno of a failed close, or 0.
        int reset(int fd = -1) noexcept;

    private:
        int m_fd = -1;
    };

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void createTemporaryFile();
    bool writeOut(const char *data, qint64 size);
    [[noreturn]] void fail(int error);
    void discard() noexcept;

    QString m_chosen;
    QString m_target;
    QByteArray m_name;     // the target's name in its folder
    QByteArray m_tempName; // the temporary file's name in the same folder, once made
    Descriptor m_folder;   // the target's folder, opened once
    Descriptor m_file;
    QByteArray m_buffer;
    int m_writeError = 0; // the errno of the first write that failed
    bool m_committed = false;
};

} // namespace ostrel
