#pragma once

#include "kelvor/gui/IGUIWidgets.h"

#include <vector>

namespace kelvor::gui {

class IGUIFont;

/// A pop-up list of items, separators, check marks and cascading sub-menus on the skin's menu pane. Hovering
/// highlights items and opens sub-menus; releasing the pointer over an enabled leaf sends EGEK_MENU_ITEM_CHOSEN to
/// the parent, or to the event parent when the menu has none. The menu bar is one laid out in a row.
class CGUIContextMenu : public IGUIContextMenu {
public:
    struct SItem {
        std::wstring text;
        bool isSeparator = false;
        bool enabled = true;
        bool checked = false;
        core::dimension2di dim{0, 0};
        std::int32_t posY = 0;
        boost::intrusive_ptr<CGUIContextMenu> subMenu;
        std::int32_t commandId = -1;
    };

    /// Items a GUI file may hold; a larger count is taken as a broken file.
    static constexpr std::int32_t MaxFileItems = 4096;

    CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
                    bool getFocus = true, bool allowFocus = true);
    ~CGUIContextMenu() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void setVisible(bool visible) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    std::uint32_t getItemCount() const override { return static_cast<std::uint32_t>(m_items.size()); }
    /// A null text makes a separator.
    std::uint32_t addItem(const wchar_t* text, std::int32_t commandId = -1, bool enabled = true,
                          bool hasSubMenu = false, bool checked = false) override;
    void addSeparator() override;
    /// Null for an index out of range.
    const wchar_t* getItemText(std::uint32_t index) const override;
    void setItemText(std::uint32_t index, const wchar_t* text) override;
    bool isItemEnabled(std::uint32_t index) const override;
    void setItemEnabled(std::uint32_t index, bool enabled) override;
    void setItemChecked(std::uint32_t index, bool checked) override;
    bool isItemChecked(std::uint32_t index) const override;
    void removeItem(std::uint32_t index) override;
    void removeAllItems() override;
    std::int32_t getSelectedItem() const override { return m_highlighted; }
    std::int32_t getItemCommandId(std::uint32_t index) const override;
    void setItemCommandId(std::uint32_t index, std::int32_t id) override;
    CGUIContextMenu* getSubMenu(std::uint32_t index) const override;
    /// Null takes the item's sub-menu away; a menu of another implementation is refused, since this one opens, lays
    /// out and highlights its sub-menus itself.
    void setSubMenu(std::uint32_t index, IGUIContextMenu* menu) override;
    void setEventParent(IGUIElement* parent);
    bool hasOpenSubMenu() const;
    void closeAllSubMenus();

    virtual void recalculateSize();
    /// True when the point lies on an item of this menu or of an open sub-menu.
    virtual bool highlight(const core::position2di& p, bool canOpenSubMenu);
    /// 0: nothing there; 1: an item was chosen and reported; 2: the item cannot be chosen.
    virtual std::uint32_t sendClick(const core::position2di& p);
    virtual core::recti getHRect(const SItem& item, const core::recti& absolute) const;
    virtual core::recti getRect(const SItem& item, const core::recti& absolute) const;

protected:
    IGUIFont* menuFont() const;
    /// Replaces the font the sizes were computed with; true when it changed.
    bool refreshFont();

    std::int32_t m_highlighted = -1;
    std::vector<SItem> m_items;
    core::position2di m_pos;
    std::uint32_t m_changeTime = 0;
    IGUIElement* m_eventParent = nullptr;
    bool m_allowFocus;
    boost::intrusive_ptr<IGUIFont> m_lastFont;
};

/// The bar of captions across the top of its parent, each opening its drop-down menu.
class CGUIMenu final : public CGUIContextMenu {
public:
    CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void recalculateSize() override;
    core::recti getHRect(const SItem& item, const core::recti& absolute) const override;
    core::recti getRect(const SItem& item, const core::recti& absolute) const override;
};

}  // namespace kelvor::gui
