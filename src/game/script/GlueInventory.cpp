// The rows of the bag and the purse.

#include "game/data/Lua.h"
#include "game/items/CInventory.h"
#include "game/script/LuaGlue.h"
#include "game/script/ScriptNames.h"

#include <algorithm>
#include <cstdint>

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;
using LuaGlue::checkUInt;

// The id is looked up before the bag is touched, so an id that the table lacks changes nothing.
// The row's own name goes along with the lookup to tell which row asked.
int AddItem(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    const std::uint32_t count = checkUInt(L, 2);
    if (!LuaGlue::numbered("AddItem", LuaGlue::TableName::ItemId, id)) return 0;
    CInventory::GetInstance()->AddItemID(id, CInventory::AnySlot, count);
    return 0;
}

// Works as AddItem does, but looks the name up in the table of item names instead of the table of
// ids.
int AddItemName(lua_State* L) {
    const std::string_view name = checkString(L, 1);
    const std::uint32_t count = checkUInt(L, 2);
    if (!LuaGlue::named("AddItemName", LuaGlue::TableName::Item, name)) return 0;
    CInventory::GetInstance()->AddItemName(name, CInventory::AnySlot, count);
    return 0;
}

int RemoveItem(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    const std::uint32_t count = checkUInt(L, 2);
    if (!LuaGlue::numbered("RemoveItem", LuaGlue::TableName::ItemId, id)) return 0;
    CInventory::GetInstance()->RemoveItemID(id, count);
    return 0;
}

int ExistItem(lua_State* L) {
    const std::uint32_t id = checkUInt(L, 1);
    // An item that no table holds is in no bag.
    const bool known = LuaGlue::numbered("ExistItem", LuaGlue::TableName::ItemId, id);
    // The answer is the number 1 or 0, not a boolean. Lua counts 0 as true, so a script has to
    // compare the result with a number.
    lua_pushinteger(L, known && CInventory::GetInstance()->IsFindItem(id) ? 1 : 0);
    return 1;
}

int AddGold(lua_State* L) {
    const std::int64_t amount = checkInt(L, 1);
    CInventory* inventory = CInventory::GetInstance();
    // The sum is made in 64 bits and then clamped to what the purse can hold, so it cannot wrap.
    // With 100 gold, an amount of -250 gives -150 and leaves 0; with 4294967290 gold, an amount of
    // 10 leaves 4294967295.
    const std::int64_t gold = std::clamp<std::int64_t>(inventory->GetGold() + amount, 0, UINT32_MAX);
    inventory->SetGold(static_cast<std::uint32_t>(gold), false);
    return 0;
}

constexpr luaL_Reg kInventoryRows[] = {
    {"AddItem", AddItem},     {"AddItemName", AddItemName}, {"RemoveItem", RemoveItem},
    {"ExistItem", ExistItem}, {"AddGold", AddGold},
};

}  // namespace

std::span<const luaL_Reg> LuaGlue::InventoryRows() {
    return kInventoryRows;
}
