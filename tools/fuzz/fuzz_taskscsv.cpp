// libFuzzer target: hostile Tasks.csv files, read and shown in the Task Scheduler view, and
// indicator lists.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    prepareFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzTaskList(data, size);
}
