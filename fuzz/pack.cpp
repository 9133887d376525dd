// Packs of compressed members, read through the game's own path with and without descrambling.
#include "DataFolder.h"
#include "game/data/KResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeDataFile("fuzz.pack", data, size);
    for (const char* name : {"first", "last", "levels/start.xml", "a"}) {
        (void)KResource::getResource("fuzz.pack", name);
        (void)KResource::getODSData("fuzz.pack", name);
    }
    return 0;
}
