#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace ostrel {

// Told now and then how far a long piece of work is; Cancel throws from it (the stopped
// ReadFailure), which ends the work.
using KeepWorking = std::function<void(qint64 done, qint64 total)>;

// A long piece of work in steps of about equal cost, each told in its own share of the whole, so
// that the progress only grows and says how far the whole is.
class StepProgress
{
public:
    StepProgress(const KeepWorking &keepWorking, int steps) : m_keepWorking(keepWorking), m_steps(steps) {}

    // `done` of `total` of one step; nothing to do when there is no one to tell.
    void at(int step, qint64 done, qint64 total) const
    {
        if (m_keepWorking)
            m_keepWorking(step * scale + done * scale / std::max<qint64>(total, 1), m_steps * scale);
    }
    // The whole work is done: the last word says so.
    void finished() const { at(m_steps - 1, 1, 1); }
    // How a step tells its own progress to a part of the work that counts its own way.
    KeepWorking step(int step) const
    {
        return [this, step](qint64 done, qint64 total) { at(step, done, total); };
    }

private:
    static constexpr qint64 scale = qint64(1) << 20;
    const KeepWorking &m_keepWorking;
    int m_steps;
};

// Sorts as std::sort does (`less` a strict weak order), in pieces between which `keepWorking` is
// told how far the sort is: a million texts take a second to sort, too long to go without a word.
// Runs of some thousand elements are sorted, then merged pairwise in passes. What `keepWorking`
// throws ends the sort, the elements then in no particular order.
template <typename T, typename Less>
void sortInSteps(std::vector<T> &items, Less less, const KeepWorking &keepWorking)
{
    constexpr std::size_t run = std::size_t(1) << 14;
    const std::size_t count = items.size();
    qint64 passes = 0;
    for (std::size_t width = run; width < count; width *= 2)
        ++passes;
    const qint64 total = qint64(count) * (1 + passes);
    qint64 done = 0;
    const auto tell = [&](std::size_t elements) {
        done += qint64(elements);
        if (keepWorking)
            keepWorking(done, total);
    };
    for (std::size_t begin = 0; begin < count; begin += run) {
        const std::size_t end = std::min(count, begin + run);
        std::sort(items.begin() + qsizetype(begin), items.begin() + qsizetype(end), less);
        tell(end - begin);
    }
    std::vector<T> merged(count);
    for (std::size_t width = run; width < count; width *= 2) {
        for (std::size_t begin = 0; begin < count; begin += 2 * width) {
            const auto first = items.begin() + qsizetype(begin);
            const auto middle = items.begin() + qsizetype(std::min(count, begin + width));
            const auto last = items.begin() + qsizetype(std::min(count, begin + 2 * width));
            std::merge(first, middle, middle, last, merged.begin() + qsizetype(begin), less);
            tell(std::size_t(last - first));
        }
        items.swap(merged);
    }
}

} // namespace ostrel
