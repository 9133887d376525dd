/*
 * Copies the element table into a list once per load, then answers each pair query by a linear
 * scan of it.
 */
#include "game/battle/logic/CQueueChain.h"

#include "game/data/KResource.h"

namespace {
constexpr const char* ElementTable = "data/odsbinary/ELEMENT.she";
}

void CQueueChain::Load() {
    // Emptied before the read, so a second load replaces the rows instead of appending duplicates.
    m_listElement.clear();
    auto table = KResource::getXmlFile(ElementTable);
    if (!table) return;  // Logged by the reader: the battle goes on without chains.
    for (int row = 0; row < table->rowCount; ++row) {
        m_listElement.push_back({KResource::readInt(*table, row, 0), KResource::readInt(*table, row, 1),
                                 KResource::readInt(*table, row, 2)});
    }
    KResource::freeXMLfile(table);
}

bool CQueueChain::GetElementEffect(int first, int second, SElementEffect& result) const {
    for (const SElement& element : m_listElement) {
        // Order counts: a row 1, 2, 5 gives effect 5 for (1, 2) but does not match (2, 1).
        if (element.nFirst == first && element.nSecond == second) {
            result.nEffect = element.nEffect;
            return true;
        }
    }
    // Overwrites whatever effect a reused result still holds.
    result.nEffect = 0;
    return false;
}
