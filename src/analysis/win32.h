#pragma once
// The Windows file attribute flags the viewer decodes, with the values of the Windows SDK, in the
// module win32. A Windows header defines the same names as macros, which no namespace stops: they
// are set aside while these are declared and given back as they were, so this header compiles
// after <windows.h>. Where those macros are defined, a name here is reached through
// fileAttributeFlags, or after an #undef of the macro.

#include <QtGlobal>

#include <array>
#include <string_view>

// The SDK's macros of the names below, if any, until the end of the header.
#pragma push_macro("FILE_ATTRIBUTE_READONLY")
#undef FILE_ATTRIBUTE_READONLY
#pragma push_macro("FILE_ATTRIBUTE_HIDDEN")
#undef FILE_ATTRIBUTE_HIDDEN
#pragma push_macro("FILE_ATTRIBUTE_SYSTEM")
#undef FILE_ATTRIBUTE_SYSTEM
#pragma push_macro("FILE_ATTRIBUTE_DIRECTORY")
#undef FILE_ATTRIBUTE_DIRECTORY
#pragma push_macro("FILE_ATTRIBUTE_ARCHIVE")
#undef FILE_ATTRIBUTE_ARCHIVE
#pragma push_macro("FILE_ATTRIBUTE_DEVICE")
#undef FILE_ATTRIBUTE_DEVICE
#pragma push_macro("FILE_ATTRIBUTE_NORMAL")
#undef FILE_ATTRIBUTE_NORMAL
#pragma push_macro("FILE_ATTRIBUTE_TEMPORARY")
#undef FILE_ATTRIBUTE_TEMPORARY
#pragma push_macro("FILE_ATTRIBUTE_SPARSE_FILE")
#undef FILE_ATTRIBUTE_SPARSE_FILE
#pragma push_macro("FILE_ATTRIBUTE_REPARSE_POINT")
#undef FILE_ATTRIBUTE_REPARSE_POINT
#pragma push_macro("FILE_ATTRIBUTE_COMPRESSED")
#undef FILE_ATTRIBUTE_COMPRESSED
#pragma push_macro("FILE_ATTRIBUTE_OFFLINE")
#undef FILE_ATTRIBUTE_OFFLINE
#pragma push_macro("FILE_ATTRIBUTE_NOT_CONTENT_INDEXED")
#undef FILE_ATTRIBUTE_NOT_CONTENT_INDEXED
#pragma push_macro("FILE_ATTRIBUTE_ENCRYPTED")
#undef FILE_ATTRIBUTE_ENCRYPTED
#pragma push_macro("FILE_ATTRIBUTE_INTEGRITY_STREAM")
#undef FILE_ATTRIBUTE_INTEGRITY_STREAM
#pragma push_macro("FILE_ATTRIBUTE_VIRTUAL")
#undef FILE_ATTRIBUTE_VIRTUAL
#pragma push_macro("FILE_ATTRIBUTE_NO_SCRUB_DATA")
#undef FILE_ATTRIBUTE_NO_SCRUB_DATA
#pragma push_macro("FILE_ATTRIBUTE_EA")
#undef FILE_ATTRIBUTE_EA
#pragma push_macro("FILE_ATTRIBUTE_PINNED")
#undef FILE_ATTRIBUTE_PINNED
#pragma push_macro("FILE_ATTRIBUTE_UNPINNED")
#undef FILE_ATTRIBUTE_UNPINNED
#pragma push_macro("FILE_ATTRIBUTE_RECALL_ON_OPEN")
#undef FILE_ATTRIBUTE_RECALL_ON_OPEN
#pragma push_macro("FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS")
#undef FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS

namespace ostrel::win32 {

inline constexpr qint64 FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr qint64 FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr qint64 FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr qint64 FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr qint64 FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr qint64 FILE_ATTRIBUTE_DEVICE = 0x40;
inline constexpr qint64 FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr qint64 FILE_ATTRIBUTE_TEMPORARY = 0x100;
inline constexpr qint64 FILE_ATTRIBUTE_SPARSE_FILE = 0x200;
inline constexpr qint64 FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr qint64 FILE_ATTRIBUTE_COMPRESSED = 0x800;
inline constexpr qint64 FILE_ATTRIBUTE_OFFLINE = 0x1000;
inline constexpr qint64 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED = 0x2000;
inline constexpr qint64 FILE_ATTRIBUTE_ENCRYPTED = 0x4000;
inline constexpr qint64 FILE_ATTRIBUTE_INTEGRITY_STREAM = 0x8000;
inline constexpr qint64 FILE_ATTRIBUTE_VIRTUAL = 0x10000;
inline constexpr qint64 FILE_ATTRIBUTE_NO_SCRUB_DATA = 0x20000;
// The SDK gives EA and RECALL_ON_OPEN the same bit: one is used for files, the other for folders.
inline constexpr qint64 FILE_ATTRIBUTE_EA = 0x40000;
inline constexpr qint64 FILE_ATTRIBUTE_PINNED = 0x80000;
inline constexpr qint64 FILE_ATTRIBUTE_UNPINNED = 0x100000;
inline constexpr qint64 FILE_ATTRIBUTE_RECALL_ON_OPEN = 0x40000;
inline constexpr qint64 FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS = 0x400000;

struct FileAttributeFlag
{
    qint64 value;
    std::string_view name;
};

// Every flag with its name, in the order in which a mask is decoded.
inline constexpr std::array<FileAttributeFlag, 22> fileAttributeFlags{{
    {FILE_ATTRIBUTE_READONLY, "FILE_ATTRIBUTE_READONLY"},
    {FILE_ATTRIBUTE_HIDDEN, "FILE_ATTRIBUTE_HIDDEN"},
    {FILE_ATTRIBUTE_SYSTEM, "FILE_ATTRIBUTE_SYSTEM"},
    {FILE_ATTRIBUTE_DIRECTORY, "FILE_ATTRIBUTE_DIRECTORY"},
    {FILE_ATTRIBUTE_ARCHIVE, "FILE_ATTRIBUTE_ARCHIVE"},
    {FILE_ATTRIBUTE_DEVICE, "FILE_ATTRIBUTE_DEVICE"},
    {FILE_ATTRIBUTE_NORMAL, "FILE_ATTRIBUTE_NORMAL"},
    {FILE_ATTRIBUTE_TEMPORARY, "FILE_ATTRIBUTE_TEMPORARY"},
    {FILE_ATTRIBUTE_SPARSE_FILE, "FILE_ATTRIBUTE_SPARSE_FILE"},
    {FILE_ATTRIBUTE_REPARSE_POINT, "FILE_ATTRIBUTE_REPARSE_POINT"},
    {FILE_ATTRIBUTE_COMPRESSED, "FILE_ATTRIBUTE_COMPRESSED"},
    {FILE_ATTRIBUTE_OFFLINE, "FILE_ATTRIBUTE_OFFLINE"},
    {FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, "FILE_ATTRIBUTE_NOT_CONTENT_INDEXED"},
    {FILE_ATTRIBUTE_ENCRYPTED, "FILE_ATTRIBUTE_ENCRYPTED"},
    {FILE_ATTRIBUTE_INTEGRITY_STREAM, "FILE_ATTRIBUTE_INTEGRITY_STREAM"},
    {FILE_ATTRIBUTE_VIRTUAL, "FILE_ATTRIBUTE_VIRTUAL"},
    {FILE_ATTRIBUTE_NO_SCRUB_DATA, "FILE_ATTRIBUTE_NO_SCRUB_DATA"},
    {FILE_ATTRIBUTE_EA, "FILE_ATTRIBUTE_EA"},
    {FILE_ATTRIBUTE_PINNED, "FILE_ATTRIBUTE_PINNED"},
    {FILE_ATTRIBUTE_UNPINNED, "FILE_ATTRIBUTE_UNPINNED"},
    {FILE_ATTRIBUTE_RECALL_ON_OPEN, "FILE_ATTRIBUTE_RECALL_ON_OPEN"},
    {FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS, "FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS"},
}};

} // namespace ostrel::win32

#pragma pop_macro("FILE_ATTRIBUTE_READONLY")
#pragma pop_macro("FILE_ATTRIBUTE_HIDDEN")
#pragma pop_macro("FILE_ATTRIBUTE_SYSTEM")
#pragma pop_macro("FILE_ATTRIBUTE_DIRECTORY")
#pragma pop_macro("FILE_ATTRIBUTE_ARCHIVE")
#pragma pop_macro("FILE_ATTRIBUTE_DEVICE")
#pragma pop_macro("FILE_ATTRIBUTE_NORMAL")
#pragma pop_macro("FILE_ATTRIBUTE_TEMPORARY")
#pragma pop_macro("FILE_ATTRIBUTE_SPARSE_FILE")
#pragma pop_macro("FILE_ATTRIBUTE_REPARSE_POINT")
#pragma pop_macro("FILE_ATTRIBUTE_COMPRESSED")
#pragma pop_macro("FILE_ATTRIBUTE_OFFLINE")
#pragma pop_macro("FILE_ATTRIBUTE_NOT_CONTENT_INDEXED")
#pragma pop_macro("FILE_ATTRIBUTE_ENCRYPTED")
#pragma pop_macro("FILE_ATTRIBUTE_INTEGRITY_STREAM")
#pragma pop_macro("FILE_ATTRIBUTE_VIRTUAL")
#pragma pop_macro("FILE_ATTRIBUTE_NO_SCRUB_DATA")
#pragma pop_macro("FILE_ATTRIBUTE_EA")
#pragma pop_macro("FILE_ATTRIBUTE_PINNED")
#pragma pop_macro("FILE_ATTRIBUTE_UNPINNED")
#pragma pop_macro("FILE_ATTRIBUTE_RECALL_ON_OPEN")
#pragma pop_macro("FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS")
