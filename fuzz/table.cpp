// Binary tables, read through the game's own path and every cell looked at.
#include "DataFolder.h"
#include "game/data/KResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeDataFile("data/odsbinary/T.she", data, size);
    if (const auto table = KResource::getXmlFile("data/odsbinary/T.she")) {
        for (int row = -1; row <= 4; ++row) {
            for (int column = -1; column <= 4; ++column) {
                (void)KResource::readInt(*table, row, column);
                (void)KResource::readFloat(*table, row, column);
                (void)KResource::readStr(*table, row, column);
            }
        }
    }
    return 0;
}
