// libFuzzer target: hostile evidence databases, opened and shown in every view.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    prepareFuzzing(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzOpenAndFill(data, size);
}
