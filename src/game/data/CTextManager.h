#pragma once

#include "game/data/Singleton.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Every text that the game shows, by id: the row of the current language's text table. One table, loaded by the
/// menu manager when the language changes.
class CTextManager : public Singleton<CTextManager> {
public:
    /// The column of a text table that holds the texts.
    static constexpr int kTextColumn = 2;

    /// Appends the texts of a table file; a missing or damaged file adds none.
    void Set(const char* fileName);
    /// Empty for an id outside the table. Valid until the table is cleared.
    const char* GetStr(std::int64_t id) const;
    std::size_t size() const { return m_texts.size(); }
    /// The ids asked for since the last call that the table has no text for: beyond it, or a row it leaves unwritten
    /// (the tables' placeholder). A player would see nothing there, or the placeholder.
    std::set<std::int64_t> takeUnwritten() { return std::exchange(m_unwritten, {}); }
    void Clear() { m_texts.clear(); }

    // A table for each id, which this game does not use.
    const char* GetText(int) const { return ""; }
    void AddTextTable(const char*, int) {}
    void RemoveTexTable(int) {}

private:
    std::vector<std::string> m_texts;
    mutable std::set<std::int64_t> m_unwritten;
    int m_rowCount = 0;
    int m_columnCount = 0;
};

/// The running game's text `id` in the current language; empty outside the table.
inline std::string gameText(std::int64_t id) {
    return CTextManager::GetInstance()->GetStr(id);
}

/// What a notice calls so many of an item, in the current language: the name alone for one, "Potion x5" for five. Every
/// notice of wares that come or go names them so.
std::string countedItemText(std::string_view name, std::uint32_t count);

/// What a notice says of items given to the party (a box, a quest's pay), in the current language: "You receive the
/// Potion x2."
std::string receivedItemText(std::string_view name, std::uint32_t count);
