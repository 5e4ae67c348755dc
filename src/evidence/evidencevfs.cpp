#include "evidencevfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace ostrel {

namespace {

constexpr char evidenceVfs[] = "evidence-readonly";
constexpr int writeFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE;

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

// The rollback journal format, as SQLite's pager reads it back.
constexpr std::array<unsigned char, 8> journalMagic{0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// No page of a database holds the byte at PENDING_BYTE; a record naming that page ends the playback.
constexpr sqlite3_int64 pendingByte = 0x40000000;
constexpr std::uint32_t defaultPageSize = 4096;
constexpr std::uint32_t maxPageSize = 65536;
constexpr std::uint32_t maxSectorSize = 0x10000;
constexpr std::uint32_t recordCountFromFileSize = 0xffffffff;

int readBigEndian32(const ReadOnlyFile &file, sqlite3_int64 offset, std::uint32_t &value)
{
    std::array<unsigned char, 4> bytes{};
    const int rc = file.read(bytes.data(), int(bytes.size()), offset);
    if (rc == SQLITE_OK)
        value = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
    return rc;
}

bool isPowerOfTwoWithin(std::uint32_t value, std::uint32_t low, std::uint32_t high)
{
    return value >= low && value <= high && (value & (value - 1)) == 0;
}

// The page size SQLite assumes before it reads a journal header: the one in the database header.
std::uint32_t pageSizeInDatabaseHeader(const ReadOnlyFile &database)
{
    std::array<unsigned char, 2> bytes{};
    database.read(bytes.data(), int(bytes.size()), 16); // a short file reads as zeros
    const std::uint32_t size = std::uint32_t(bytes[0]) << 8 | std::uint32_t(bytes[1]) << 16;
    return isPowerOfTwoWithin(size, 512, maxPageSize) ? size : defaultPageSize;
}

// The sector size SQLite assumes before it reads a journal header (setSectorSize() in the pager).
sqlite3_int64 sectorSizeOfReader(const ReadOnlyFile &database)
{
    if (database.deviceCharacteristics() & SQLITE_IOCAP_POWERSAFE_OVERWRITE)
        return 512;
    const int size = database.sectorSize();
    return size < 32 ? 512 : std::min<sqlite3_int64>(size, maxSectorSize);
}

std::uint32_t pageChecksum(const std::vector<unsigned char> &page, std::uint32_t nonce)
{
    std::uint32_t sum = nonce;
    for (auto i = std::ptrdiff_t(page.size()) - 200; i > 0; i -= 200)
        sum += page[std::size_t(i)];
    return sum;
}

// The super-journal a multi-database transaction names at the end of the journal; empty when
// none is named or its checksum fails.
int readSuperJournalName(const ReadOnlyFile &journal, sqlite3_int64 journalSize, std::uint32_t capacity,
                         std::string &name)
{
    name.clear();
    if (journalSize < 16)
        return SQLITE_OK;
    std::uint32_t length = 0;
    int rc = readBigEndian32(journal, journalSize - 16, length);
    if (rc != SQLITE_OK || length >= capacity || length > journalSize - 16 || length == 0)
        return rc;
    std::uint32_t checksum = 0;
    std::array<unsigned char, 8> magic{};
    if ((rc = readBigEndian32(journal, journalSize - 12, checksum)) != SQLITE_OK
        || (rc = journal.read(magic.data(), int(magic.size()), journalSize - 8)) != SQLITE_OK || magic != journalMagic)
        return rc;
    std::string bytes(length, '\0');
    if ((rc = journal.read(bytes.data(), int(length), journalSize - 16 - length)) != SQLITE_OK)
        return rc;
    // SQLite sums the name as plain chars, so do the same to agree with it on this platform.
    for (const char c : bytes)
        checksum -= std::uint32_t(c);
    if (checksum == 0)
        name = bytes.c_str();
    return SQLITE_OK;
}

// The size pager_truncate() leaves the database file at before the original pages are written:
// cut to the original size, or grown to it by writing its last page, but never grown by less
// than a page.
sqlite3_int64 sizeAfterTruncation(sqlite3_int64 current, sqlite3_int64 original, std::uint32_t pageSize)
{
    if (current > original || current + pageSize <= original)
        return original;
    return current;
}

// The database as SQLite leaves it once it has rolled back the hot journal beside it, presented
// without writing: the size SQLite truncates to, and for each page the journal restores where its
// original content lies in the journal, read from there when SQLite asks for the page.
class RolledBackDatabase
{
public:
    // Leaves view empty when the journal is not hot or SQLite would roll nothing back.
    static int load(sqlite3_vfs *vfs, const std::string &journalPath, const ReadOnlyFile &database,
                    std::unique_ptr<RolledBackDatabase> &view)
    {
        sqlite3_int64 databaseSize = 0;
        int rc = database.size(databaseSize);
        // SQLite deletes a journal beside an empty database; something that is no regular file is no journal.
        if (rc != SQLITE_OK || databaseSize == 0 || kindOf(journalPath.c_str()) != FileKind::regular)
            return rc;
        auto rolledBack = std::make_unique<RolledBackDatabase>();
        rolledBack->m_databaseSize = databaseSize;
        // Opened as a super-journal so that the default VFS never takes the name for one SQLite built.
        if ((rc = rolledBack->m_journal.open(vfs, journalPath.c_str(), SQLITE_OPEN_SUPER_JOURNAL)) != SQLITE_OK)
            return rc;
        bool rollsBack = false;
        rc = rolledBack->replay(vfs, database, rollsBack);
        if (rc == SQLITE_OK && rollsBack)
            view = std::move(rolledBack);
        return rc;
    }

    sqlite3_int64 size() const { return m_size; }

    int read(const ReadOnlyFile &database, void *buffer, int amount, sqlite3_int64 offset) const
    {
        auto *out = static_cast<unsigned char *>(buffer);
        const sqlite3_int64 end = offset + amount;
        for (sqlite3_int64 position = offset; position < end;) {
            unsigned char *target = out + (position - offset);
            if (position >= m_size) {
                std::memset(target, 0, std::size_t(end - position));
                return SQLITE_IOERR_SHORT_READ;
            }
            const auto page = std::uint32_t(position / m_pageSize + 1);
            const sqlite3_int64 pageStart = sqlite3_int64(page - 1) * m_pageSize;
            sqlite3_int64 chunkEnd = std::min({end, pageStart + m_pageSize, m_size});
            int rc = SQLITE_OK;
            if (const auto original = m_originalPages.find(page); original != m_originalPages.end()) {
                rc = m_journal.read(target, int(chunkEnd - position), original->second + (position - pageStart));
            } else if (position < m_databaseSize) {
                chunkEnd = std::min(chunkEnd, m_databaseSize);
                rc = database.read(target, int(chunkEnd - position), position);
            } else {
                // Between the end of the file and the size SQLite grew it to.
                std::memset(target, 0, std::size_t(chunkEnd - position));
            }
            // Both files were read to here when the database was opened: a short read means the evidence changed.
            if (rc != SQLITE_OK)
                return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_IOERR_READ : rc;
            position = chunkEnd;
        }
        return SQLITE_OK;
    }

private:
    // Follows pager_playback() for a hot journal, noting each page it would write back.
    int replay(sqlite3_vfs *vfs, const ReadOnlyFile &database, bool &rollsBack)
    {
        rollsBack = false;
        sqlite3_int64 journalSize = 0;
        int rc = m_journal.size(journalSize);
        if (rc != SQLITE_OK)
            return rc;
        // A super-journal that no longer exists means its transaction committed.
        std::string superJournal;
        if ((rc = readSuperJournalName(m_journal, journalSize, std::uint32_t(vfs->mxPathname) + 1, superJournal)))
            return rc;
        if (!superJournal.empty()) {
            int exists = 0;
            if ((rc = vfs->xAccess(vfs, superJournal.c_str(), SQLITE_ACCESS_EXISTS, &exists)) != SQLITE_OK || !exists)
                return rc;
        }

        std::uint32_t pageSize = pageSizeInDatabaseHeader(database);
        sqlite3_int64 sectorSize = sectorSizeOfReader(database);
        std::uint32_t originalPageCount = 0;
        std::vector<unsigned char> page;
        sqlite3_int64 offset = 0;
        for (;;) {
            // Each segment starts with a header at a sector boundary.
            const sqlite3_int64 header = offset == 0 ? 0 : ((offset - 1) / sectorSize + 1) * sectorSize;
            if (header + sectorSize > journalSize)
                return SQLITE_OK;
            std::array<unsigned char, 8> magic{};
            if ((rc = m_journal.read(magic.data(), int(magic.size()), header)) != SQLITE_OK)
                return rc;
            if (magic != journalMagic) // also where SQLite finds the first byte 0 and calls the journal cold
                return SQLITE_OK;
            std::uint32_t recordCount = 0, nonce = 0, pageCount = 0;
            if ((rc = readBigEndian32(m_journal, header + 8, recordCount)) != SQLITE_OK
                || (rc = readBigEndian32(m_journal, header + 12, nonce)) != SQLITE_OK
                || (rc = readBigEndian32(m_journal, header + 16, pageCount)) != SQLITE_OK)
                return rc;
            if (!rollsBack) {
                std::uint32_t headerSectorSize = 0, headerPageSize = 0;
                if ((rc = readBigEndian32(m_journal, header + 20, headerSectorSize)) != SQLITE_OK
                    || (rc = readBigEndian32(m_journal, header + 24, headerPageSize)) != SQLITE_OK)
                    return rc;
                if (headerPageSize == 0) // written before SQLite 3.5.8
                    headerPageSize = pageSize;
                if (!isPowerOfTwoWithin(headerPageSize, 512, maxPageSize)
                    || !isPowerOfTwoWithin(headerSectorSize, 32, maxSectorSize))
                    return SQLITE_OK;
                pageSize = headerPageSize;
                sectorSize = headerSectorSize;
            }
            offset = header + sectorSize;
            const sqlite3_int64 recordSize = sqlite3_int64(pageSize) + 8;
            if (recordCount == recordCountFromFileSize)
                recordCount = std::uint32_t((journalSize - sectorSize) / recordSize);
            if (!rollsBack) {
                // The first header decides the size and the page size of what SQLite rolls back.
                rollsBack = true;
                m_pageSize = pageSize;
                originalPageCount = pageCount;
                m_size = sizeAfterTruncation(m_databaseSize, sqlite3_int64(pageCount) * pageSize, pageSize);
                page.resize(pageSize);
            }
            for (std::uint32_t record = 0; record < recordCount; ++record) {
                std::uint32_t pageNumber = 0;
                if ((rc = readBigEndian32(m_journal, offset, pageNumber)) != SQLITE_OK
                    || (rc = m_journal.read(page.data(), int(pageSize), offset + 4)) != SQLITE_OK)
                    return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_OK : rc; // a journal cut short ends the playback
                const sqlite3_int64 content = offset + 4;
                offset += recordSize;
                if (pageNumber == 0 || pageNumber == pendingByte / pageSize + 1)
                    return SQLITE_OK;
                if (pageNumber > originalPageCount)
                    continue;
                std::uint32_t checksum = 0;
                if ((rc = readBigEndian32(m_journal, offset - 4, checksum)) != SQLITE_OK)
                    return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_OK : rc;
                if (checksum != pageChecksum(page, nonce))
                    return SQLITE_OK; // a torn record ends the playback
                // Without a set of pages already played back, a later record of a page wins, as it does in SQLite.
                m_originalPages[pageNumber] = content;
                m_size = std::max(m_size, sqlite3_int64(pageNumber) * pageSize);
            }
        }
    }

    ReadOnlyFile m_journal;
    sqlite3_int64 m_databaseSize = 0;
    sqlite3_int64 m_size = 0;
    std::uint32_t m_pageSize = defaultPageSize;
    std::unordered_map<std::uint32_t, sqlite3_int64> m_originalPages;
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
        int rc = database->m_file.open(vfs, name, SQLITE_OPEN_MAIN_DB | (flags & SQLITE_OPEN_URI));
        if (rc == SQLITE_OK)
            rc = RolledBackDatabase::load(vfs, std::string(name) + "-journal", database->m_file, database->m_rollback);
        if (rc == SQLITE_OK)
            opened = std::move(database);
        return rc;
    }

    int read(void *buffer, int amount, sqlite3_int64 offset) override
    {
        return m_rollback ? m_rollback->read(m_file, buffer, amount, offset) : m_file.read(buffer, amount, offset);
    }
    int size(sqlite3_int64 &size) override
    {
        if (!m_rollback)
            return m_file.size(size);
        size = m_rollback->size();
        return SQLITE_OK;
    }
    int sectorSize() override { return m_file.sectorSize(); }
    int deviceCharacteristics() override { return m_file.deviceCharacteristics(); }
    WalIndexMemory &walIndex() { return m_walIndex; }

private:
    ReadOnlyFile m_file;
    std::unique_ptr<RolledBackDatabase> m_rollback; // set while a hot journal lies beside the file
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

// The database file already presents any hot journal rolled back, so SQLite must not see the
// journal: it would try to roll it back itself, which a read-only connection refuses.
int accessFile(sqlite3_vfs *vfs, const char *name, int flags, int *result) noexcept
{
    if (std::string_view(name).ends_with("-journal")) {
        *result = 0;
        return SQLITE_OK;
    }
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

} // namespace ostrel
