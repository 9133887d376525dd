#pragma once

#include "game/menus/IMenuBase.h"

#include <cstdint>
#include <optional>

class CNpcVendor;

/// The shop of a vendor and, on the same movie, the use of items from the in-game menu (screen 9). Buying, selling
/// and what items do belong to the items; the screen lists them, asks the questions and passes the answers on.
class UI_Vender final : public IMenuBase {
public:
    static constexpr int kInventoryTabs = 5;
    static constexpr int kVendorTabs = 6;

    using IMenuBase::IMenuBase;

    /// Opens the shop of a vendor, which the game state keeps.
    void initVender(CNpcVendor* vendor);
    /// Opens the use of items.
    void InitInven();
    void setStr();
    void setMyMoney();
    void setVenderScroll(int tab);
    void setInvenScroll(int tab);
    void setScrollButton(bool shown, int position, std::uint32_t itemId, const char* name, const char* description,
                         int command, std::uint32_t shardSlots, std::uint32_t price, std::uint32_t count, bool selling);
    void getVendorItemCnt();
    void getInvenItemCnt();
    void setUseItemCharButtonList();
    void setUseItemCharButton(bool shown, int slot, int partyIndex, const char* name, int level, int hp, int mp,
                              int maxHP, int maxMP);
    void setInvenUseItem(int tab, int position, int member);
    void setVisibleMainWindow(bool shown);
    /// The movie lets its pictures go, when something else closes the screen.
    void swfFree();
    /// Closes either mode from outside: the movie's pictures go and both flags clear.
    void closeFromOutside();
    /// The tab that the tutorials mean when the movie leaves out the empty tabs.
    int getInvenTabID(int tab) const;
    int getVendorTabID(int tab) const;

    // The answers to the questions.
    static void selectItemBuy(bool yes);
    static void selectItemSell(bool yes);
    static void useZedirePoup(bool yes);
    static void useAirShipPopup(bool yes);

    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_itemUse = m_shop = false; }
    bool isItemUseOpen() const { return m_itemUse; }
    bool isShopOpen() const { return m_shop; }
    /// The shop's list or the item use shows.
    bool isOpen() const { return m_shop || m_itemUse; }

private:
    struct Choice {
        int tab = 0;
        int position = 0;
        int count = 0;
    };

    void setVenderScrollBuy(const Choice& choice);
    void setVenderScrollSell(const Choice& choice);
    void askToBuy(const char* arguments);
    void askToSell(const char* arguments);
    void useItem(const char* arguments);
    void useMount(const char* arguments);

    /// The bag's position of the item that a row of the bag's list of a kind shows; -1 for a row that shows none.
    static int bagPosition(int tab, int row);

    CNpcVendor* m_vendor = nullptr;
    Choice m_choice;
    bool m_itemUse = false;
    bool m_shop = false;
};
