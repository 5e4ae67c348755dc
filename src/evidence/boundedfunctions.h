#pragma once

#include <QtGlobal>

#include <memory>

struct sqlite3;

namespace ostrel {

// SQLite's progress handler runs between virtual machine steps, never inside one call of a
// function, and some built-in functions cost the product of their inputs there: replace(),
// like(), glob() and trim() compare a pattern at every place of a text, printf() counts out every
// width it is given even past the length limit, and instr() compares at every place. On an
// evidence connection these are replaced by functions of the same name and meaning: instr()
// works in linear time; the others refuse, with a reason naming the function, a call whose inputs
// would cost more than one step may take, and hand every other call to SQLite's own function.
class BoundedFunctions
{
public:
    // Bytes of pattern times bytes of text one call of like(), glob() or trim() may compare:
    // a few tenths of a second for the worst such pair.
    static constexpr qint64 patternComparisons = 100'000'000;
    // The same for replace(), whose comparisons are memcmp() of the pattern at each place.
    static constexpr qint64 replaceComparisons = 10'000'000'000;

    // `valueBytes` is the longest value the connection allows: printf() is refused a format
    // whose widths, precisions and copied texts add up to more.
    BoundedFunctions(sqlite3 *db, int valueBytes);
    ~BoundedFunctions();
    BoundedFunctions(const BoundedFunctions &) = delete;
    BoundedFunctions &operator=(const BoundedFunctions &) = delete;

private:
    struct BuiltIns;
    std::unique_ptr<BuiltIns> m_builtIns;
};

} // namespace ostrel
