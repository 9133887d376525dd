/*
 * Numbers the ports from one count for the whole process and reaches their table through the
 * running application's services.
 */
#include "game/data/Ports.h"

namespace ports {

std::size_t Table::newKind() {
    static std::size_t kinds = 0;
    return kinds++;
}

Table& Table::ofTheRunningApplication() {
    return ApplicationServices::Get<Table>([] { return new Table(); }, [](Table* table) { delete table; });
}

void clear() {
    if (Table* table = Table::running()) table->clear();
}

}  // namespace ports
