// libFuzzer target: time texts as cells hold them, read under several zones, the zone's name
// coming from the input too.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzTimeReading(data, size);
}
