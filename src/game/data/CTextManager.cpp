/*
 * Loads table rows into one list whose index is the text id, looks texts up while noting ids
 * without one, and words item notices from the table's patterns.
 */
#include "game/data/CTextManager.h"
#include "game/data/FormatText.h"

#include "game/data/DataFormats.h"
#include "game/data/KResource.h"
#include "game/data/TextNumbers.h"

void CTextManager::Set(const char* fileName) {
    std::unique_ptr<XMLData_> table = KResource::getXmlFile(fileName);
    if (!table) return;
    m_rowCount = table->rowCount;
    m_columnCount = table->stringColumnCount;
    // Ids run on across files: after a first file of 100 rows, the next one's row 0 becomes id
    // 100.
    for (int row = 0; row < table->rowCount; ++row) m_texts.emplace_back(KResource::readStr(*table, row, kTextColumn));
}

const char* CTextManager::GetStr(std::int64_t id) const {
    // A negative id is no row either.
    if (id < 0 || static_cast<std::uint64_t>(id) >= m_texts.size()) {
        m_unwritten.insert(id);
        return "";
    }
    const std::string& text = m_texts[static_cast<std::size_t>(id)];
    // The placeholder is still returned; the id is only noted.
    if (text == GameCommon::Placeholder) m_unwritten.insert(id);
    return text.c_str();
}

std::string countedItemText(std::string_view name, std::uint32_t count) {
    // The table's pattern for a name and its count.
    if (count <= 1) return std::string(name);
    return formatText(gameText(text_ids::kItemCount), {name, count});
}

std::string receivedItemText(std::string_view name, std::uint32_t count) {
    // Name and count go in as one argument, such as "Potion x5".
    return formatText(gameText(text_ids::kReceivedItem), {countedItemText(name, count)});
}
