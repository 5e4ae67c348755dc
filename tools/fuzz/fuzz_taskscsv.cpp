// libFuzzer target: hostile Tasks.csv files and indicator lists.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzTaskList(data, size);
}
