#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <span>
#include <vector>

namespace demo {

// Seeded generator. std::mt19937's output sequence is fixed by the C++ standard, while the
// standard distributions are not, so ranges are derived by hand to stay reproducible everywhere.
class DemoRandom
{
public:
    explicit DemoRandom(std::uint32_t seed) : engine_(seed) {}

    // Uniform in [low, high], both inclusive.
    int between(int low, int high)
    {
        const std::uint64_t span = std::uint64_t(std::int64_t(high) - low) + 1;
        return int(low + std::int64_t(next64() % span));
    }

    bool chance(int percent) { return between(1, 100) <= percent; }

    template <class T>
    const T &pick(std::span<const T> items)
    {
        return items[std::size_t(between(0, int(items.size()) - 1))];
    }
    template <class T>
    const T &pick(const std::vector<T> &items)
    {
        return pick(std::span<const T>(items));
    }
    template <class T, std::size_t N>
    const T &pick(const T (&items)[N])
    {
        return pick(std::span<const T>(items, N));
    }

    QString hex(int digits, bool upper = false)
    {
        static const char lower[] = "0123456789abcdef";
        static const char upperDigits[] = "0123456789ABCDEF";
        QString text(digits, Qt::Uninitialized);
        for (int i = 0; i < digits; ++i)
            text[i] = QLatin1Char((upper ? upperDigits : lower)[between(0, 15)]);
        return text;
    }

private:
    std::uint64_t next64() { return (std::uint64_t(engine_()) << 32) | engine_(); }

    std::mt19937 engine_;
};

} // namespace demo
