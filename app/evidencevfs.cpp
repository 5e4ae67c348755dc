#include "evidencevfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

constexpr char evidenceVfs[] = "evidence-readonly";
constexpr int writeFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE
                           | SQLITE_OPEN_DELETEONCLOSE;

enum class FileKind { missing, regular, special, unknown };

FileKind kindOf(const char *utf8Path)
{
    std::error_code error;
    const auto status = std::filesystem::status(
        std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t *>(utf8Path))), error);
    switch (status.type()) {
    case std::filesystem::file_type::not_found:
        return FileKind::missing;
    case std::filesystem::file_type::regular:
        return FileKind::regular;
    case std::filesystem::file_type::none:
        return FileKind::unknown;
    default:
        return FileKind::special;
    }
}

// A file of the evidence opened read-only through the default VFS, closed with its owner.
class ReadOnlyFile
{
public:
    ReadOnlyFile() = default;
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    ~ReadOnlyFile()
    {
        // The default VFS wants xClose whenever xOpen set the methods, even after a failure.
        if (m_file && m_file->pMethods)
            m_file->pMethods->xClose(m_file);
    }

    // typeFlags: SQLITE_OPEN_MAIN_DB, SQLITE_OPEN_WAL, ... and SQLITE_OPEN_URI when name carries parameters.
    int open(sqlite3_vfs *vfs, const char *name, int typeFlags)
    {
        m_storage = std::make_unique<std::byte[]>(std::size_t(vfs->szOsFile));
        m_file = reinterpret_cast<sqlite3_file *>(m_storage.get());
        int outFlags = 0;
        return vfs->xOpen(vfs, name, m_file, typeFlags | SQLITE_OPEN_READONLY, &outFlags);
    }

    int read(void *buffer, int amount, sqlite3_int64 offset) const
    {
        return m_file->pMethods->xRead(m_file, buffer, amount, offset);
    }
    int size(sqlite3_int64 &size) const { return m_file->pMethods->xFileSize(m_file, &size); }
    int sectorSize() const { return m_file->pMethods->xSectorSize(m_file); }
    int deviceCharacteristics() const { return m_file->pMethods->xDeviceCharacteristics(m_file); }

private:
    std::unique_ptr<std::byte[]> m_storage;
    sqlite3_file *m_file = nullptr;
};

// What SQLite reads through one file handle of the evidence VFS.
class EvidenceFile
{
public:
    virtual ~EvidenceFile() = default;
    virtual int read(void *buffer, int amount, sqlite3_int64 offset) = 0;
    virtual int size(sqlite3_int64 &size) = 0;
    virtual int sectorSize() = 0;
    virtual int deviceCharacteristics() = 0;
};

// The WAL index SQLite keeps in the -shm file, here heap memory private to one connection:
// SQLite rebuilds it from the -wal file, and a -shm left by the collector is never read.
class WalIndexMemory
{
public:
    int map(int region, int regionSize, bool extend, void volatile **address)
    {
        const auto index = std::size_t(region);
        if (index >= m_regions.size()) {
            if (!extend) {
                *address = nullptr;
                return SQLITE_OK;
            }
            while (m_regions.size() <= index)
                m_regions.push_back(std::make_unique<std::byte[]>(std::size_t(regionSize)));
        }
        *address = m_regions[index].get();
        return SQLITE_OK;
    }
    void unmap() { m_regions.clear(); }

private:
    // One allocation per region, so that a region stays where SQLite saw it until unmapped.
    std::vector<std::unique_ptr<std::byte[]>> m_regions;
};

class DatabaseFile final : public EvidenceFile
{
public:
    static int open(sqlite3_vfs *vfs, sqlite3_filename name, int flags, std::unique_ptr<EvidenceFile> &opened)
    {
        // A FIFO or a device would block or never end; only a regular file is an evidence database.
        if (kindOf(name) != FileKind::regular)
            return SQLITE_CANTOPEN;
        auto database = std::make_unique<DatabaseFile>();
        const int rc = database->m_file.open(vfs, name, SQLITE_OPEN_MAIN_DB | (flags & SQLITE_OPEN_URI));
        if (rc == SQLITE_OK)
            opened = std::move(database);
        return rc;
    }

    int read(void *buffer, int amount, sqlite3_int64 offset) override { return m_file.read(buffer, amount, offset); }
    int size(sqlite3_int64 &size) override { return m_file.size(size); }
    int sectorSize() override { return m_file.sectorSize(); }
    int deviceCharacteristics() override { return m_file.deviceCharacteristics(); }
    WalIndexMemory &walIndex() { return m_walIndex; }

private:
    ReadOnlyFile m_file;
    WalIndexMemory m_walIndex;
};

class WalFile final : public EvidenceFile
{
public:
    static int open(sqlite3_vfs *vfs, sqlite3_filename name, std::unique_ptr<EvidenceFile> &opened);

    int read(void *buffer, int amount, sqlite3_int64 offset) override { return m_file.read(buffer, amount, offset); }
    int size(sqlite3_int64 &size) override { return m_file.size(size); }
    int sectorSize() override { return m_file.sectorSize(); }
    int deviceCharacteristics() override { return m_file.deviceCharacteristics(); }

private:
    ReadOnlyFile m_file;
};

// Stands in for a -wal file that is not there: SQLite opens the WAL whenever the header's read
// version says WAL, whatever xAccess reported, and would otherwise create the file.
class EmptyFile final : public EvidenceFile
{
public:
    int read(void *buffer, int amount, sqlite3_int64) override
    {
        std::memset(buffer, 0, std::size_t(amount));
        return SQLITE_IOERR_SHORT_READ;
    }
    int size(sqlite3_int64 &size) override
    {
        size = 0;
        return SQLITE_OK;
    }
    int sectorSize() override { return 512; }
    int deviceCharacteristics() override { return 0; }
};

int WalFile::open(sqlite3_vfs *vfs, sqlite3_filename name, std::unique_ptr<EvidenceFile> &opened)
{
    const FileKind kind = kindOf(name);
    if (kind == FileKind::missing || kind == FileKind::special) {
        // Something that is no regular file is no WAL, and opening a FIFO would block.
        opened = std::make_unique<EmptyFile>();
        return SQLITE_OK;
    }
    auto wal = std::make_unique<WalFile>();
    const int rc = wal->m_file.open(vfs, name, SQLITE_OPEN_WAL);
    if (rc == SQLITE_OK)
        opened = std::move(wal);
    return rc;
}

// The memory SQLite allocates for each file handle (szOsFile bytes).
struct FileSlot
{
    sqlite3_file base;
    EvidenceFile *file; // owned from a successful xOpen until xClose
};
static_assert(std::is_standard_layout_v<FileSlot>);

EvidenceFile &fileOf(sqlite3_file *file)
{
    return *reinterpret_cast<FileSlot *>(file)->file;
}

DatabaseFile &databaseOf(sqlite3_file *file)
{
    // Only database handles get the methods with the WAL index.
    return static_cast<DatabaseFile &>(fileOf(file));
}

// The io methods: thin callbacks onto the file objects. Nothing is ever written.

int closeFile(sqlite3_file *file) noexcept
{
    auto *slot = reinterpret_cast<FileSlot *>(file);
    const std::unique_ptr<EvidenceFile> owned(slot->file);
    slot->file = nullptr;
    return SQLITE_OK;
}

int readFile(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset) noexcept
{
    return fileOf(file).read(buffer, amount, offset);
}

int refuseWrite(sqlite3_file *, const void *, int, sqlite3_int64) noexcept
{
    return SQLITE_READONLY;
}

int refuseTruncate(sqlite3_file *, sqlite3_int64) noexcept
{
    return SQLITE_READONLY;
}

int skipSync(sqlite3_file *, int) noexcept
{
    return SQLITE_OK;
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size) noexcept
{
    return fileOf(file).size(*size);
}

// The evidence is at rest and this connection its only reader; a read-only descriptor could not
// take write locks anyway.
int grantLock(sqlite3_file *, int) noexcept
{
    return SQLITE_OK;
}

int reportNoReservedLock(sqlite3_file *, int *reserved) noexcept
{
    *reserved = 0;
    return SQLITE_OK;
}

int noFileControl(sqlite3_file *, int, void *) noexcept
{
    return SQLITE_NOTFOUND;
}

int fileSectorSize(sqlite3_file *file) noexcept
{
    return fileOf(file).sectorSize();
}

int fileDeviceCharacteristics(sqlite3_file *file) noexcept
{
    return fileOf(file).deviceCharacteristics();
}

int mapWalIndex(sqlite3_file *file, int region, int regionSize, int extend, void volatile **address) noexcept
{
    try {
        return databaseOf(file).walIndex().map(region, regionSize, extend != 0, address);
    } catch (const std::bad_alloc &) {
        *address = nullptr;
        return SQLITE_NOMEM;
    }
}

int lockWalIndex(sqlite3_file *, int, int, int) noexcept
{
    return SQLITE_OK;
}

void walIndexBarrier(sqlite3_file *) noexcept
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

int unmapWalIndex(sqlite3_file *file, int) noexcept
{
    databaseOf(file).walIndex().unmap();
    return SQLITE_OK;
}

// Version 2: the WAL index, but no memory-mapped reads that would bypass xRead.
const sqlite3_io_methods databaseMethods = {
    .iVersion = 2,
    .xClose = closeFile,
    .xRead = readFile,
    .xWrite = refuseWrite,
    .xTruncate = refuseTruncate,
    .xSync = skipSync,
    .xFileSize = fileSize,
    .xLock = grantLock,
    .xUnlock = grantLock,
    .xCheckReservedLock = reportNoReservedLock,
    .xFileControl = noFileControl,
    .xSectorSize = fileSectorSize,
    .xDeviceCharacteristics = fileDeviceCharacteristics,
    .xShmMap = mapWalIndex,
    .xShmLock = lockWalIndex,
    .xShmBarrier = walIndexBarrier,
    .xShmUnmap = unmapWalIndex,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

const sqlite3_io_methods walMethods = {
    .iVersion = 1,
    .xClose = closeFile,
    .xRead = readFile,
    .xWrite = refuseWrite,
    .xTruncate = refuseTruncate,
    .xSync = skipSync,
    .xFileSize = fileSize,
    .xLock = grantLock,
    .xUnlock = grantLock,
    .xCheckReservedLock = reportNoReservedLock,
    .xFileControl = noFileControl,
    .xSectorSize = fileSectorSize,
    .xDeviceCharacteristics = fileDeviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

// The VFS methods.

sqlite3_vfs *defaultOf(sqlite3_vfs *vfs)
{
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

int openFile(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    file->pMethods = nullptr;
    if (!name) {
        // Sorter spills and temporary databases: nameless, unlinked on open, in the temporary folder.
        if (!(flags & SQLITE_OPEN_DELETEONCLOSE))
            return SQLITE_CANTOPEN;
        return base->xOpen(base, name, file, flags, outFlags);
    }
    try {
        std::unique_ptr<EvidenceFile> opened;
        const sqlite3_io_methods *methods = nullptr;
        int rc = SQLITE_CANTOPEN;
        if (flags & SQLITE_OPEN_MAIN_DB) {
            rc = DatabaseFile::open(base, name, flags, opened);
            methods = &databaseMethods;
        } else if (flags & SQLITE_OPEN_WAL) {
            rc = WalFile::open(base, name, opened);
            methods = &walMethods;
        }
        if (rc != SQLITE_OK)
            return rc;
        reinterpret_cast<FileSlot *>(file)->file = opened.release();
        file->pMethods = methods;
        if (outFlags)
            *outFlags = (flags & ~writeFlags) | SQLITE_OPEN_READONLY;
        return SQLITE_OK;
    } catch (const std::bad_alloc &) {
        return SQLITE_NOMEM;
    } catch (...) {
        return SQLITE_CANTOPEN;
    }
}

// SQLite deletes a -wal beside an empty database; here the file stays where it is.
int deleteNothing(sqlite3_vfs *, const char *, int) noexcept
{
    return SQLITE_OK;
}

int accessFile(sqlite3_vfs *vfs, const char *name, int flags, int *result) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    return base->xAccess(base, name, flags, result);
}

// The default unix VFS already resolves symbolic links (and says so with SQLITE_OK_SYMLINK), so
// -wal and -journal are looked for beside the database file itself.
int fullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    return base->xFullPathname(base, name, size, out);
}

void *dlOpen(sqlite3_vfs *vfs, const char *name) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    return base->xDlOpen(base, name);
}

void dlError(sqlite3_vfs *vfs, int size, char *message) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    base->xDlError(base, size, message);
}

using LibrarySymbol = void (*)();

LibrarySymbol dlSym(sqlite3_vfs *vfs, void *library, const char *symbol) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    return base->xDlSym(base, library, symbol);
}

void dlClose(sqlite3_vfs *vfs, void *library) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    base->xDlClose(base, library);
}

int randomness(sqlite3_vfs *vfs, int size, char *out) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    return base->xRandomness(base, size, out);
}

int sleepFor(sqlite3_vfs *vfs, int microseconds) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    return base->xSleep(base, microseconds);
}

int currentTime(sqlite3_vfs *vfs, double *julianDay) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    return base->xCurrentTime(base, julianDay);
}

int lastError(sqlite3_vfs *vfs, int size, char *message) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    return base->xGetLastError ? base->xGetLastError(base, size, message) : 0;
}

int currentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *julianDayMs) noexcept
{
    sqlite3_vfs *base = defaultOf(vfs);
    if (base->iVersion >= 2 && base->xCurrentTimeInt64)
        return base->xCurrentTimeInt64(base, julianDayMs);
    double julianDay = 0;
    const int rc = base->xCurrentTime(base, &julianDay);
    *julianDayMs = sqlite3_int64(julianDay * 86400000.0);
    return rc;
}

bool registerEvidenceVfs()
{
    sqlite3_vfs *base = sqlite3_vfs_find(nullptr);
    if (!base)
        return false;
    // Nameless temporary files are handed to the default VFS in the handle's own memory.
    static sqlite3_vfs vfs = {
        .iVersion = 2,
        .szOsFile = std::max(int(sizeof(FileSlot)), base->szOsFile),
        .mxPathname = base->mxPathname,
        .pNext = nullptr,
        .zName = evidenceVfs,
        .pAppData = base,
        .xOpen = openFile,
        .xDelete = deleteNothing,
        .xAccess = accessFile,
        .xFullPathname = fullPathname,
        .xDlOpen = dlOpen,
        .xDlError = dlError,
        .xDlSym = dlSym,
        .xDlClose = dlClose,
        .xRandomness = randomness,
        .xSleep = sleepFor,
        .xCurrentTime = currentTime,
        .xGetLastError = lastError,
        .xCurrentTimeInt64 = currentTimeInt64,
        .xSetSystemCall = nullptr,
        .xGetSystemCall = nullptr,
        .xNextSystemCall = nullptr,
    };
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
}

} // namespace

const char *evidenceVfsName()
{
    static const bool registered = registerEvidenceVfs();
    (void)registered;
    return evidenceVfs;
}
