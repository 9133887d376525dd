#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/gui/IGUIWidgets.h"

#include <array>
#include <vector>

namespace kelvor::gui {

class CGUIScrollBar;
class IGUIFont;
class IGUISpriteBank;

/// Rows of text with optional icons and colours in a sunken frame, scrolled by a bar shown when they do not fit.
/// One row can be selected by mouse, keys or typing its beginning. The parent hears EGEK_LIST_BOX_CHANGED when the
/// selection changes and EGEK_LIST_BOX_ACTIVATED when a row is chosen again.
class CGUIListBox final : public IGUIListBox {
public:
    struct ListItem {
        struct SOverride {
            bool use = false;
            video::SColor color;
        };
        std::wstring text;
        std::int32_t icon = -1;
        std::array<SOverride, EGUI_LBC_COUNT> colors;
    };

    /// Items a GUI file may hold; a larger count is taken as a broken file.
    static constexpr std::int32_t MaxFileItems = 65536;

    CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
                bool clip = true, bool drawBack = false, bool moveOverSelect = false);
    ~CGUIListBox() override;

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    std::uint32_t getItemCount() const override { return static_cast<std::uint32_t>(m_items.size()); }
    /// Null for an index out of range.
    const wchar_t* getListItem(std::uint32_t index) const override;
    std::uint32_t addItem(const wchar_t* text) override { return addItem(text, -1); }
    std::uint32_t addItem(const wchar_t* text, std::int32_t icon) override;
    void removeItem(std::uint32_t index) override;
    std::int32_t getIcon(std::uint32_t index) const override;
    void setSpriteBank(IGUISpriteBank* bank) override;
    void clear() override;
    std::int32_t getSelected() const override { return m_selected; }
    /// Out of range clears the selection. Sends no event.
    void setSelected(std::int32_t index) override;
    void setAutoScrollEnabled(bool scroll) override { m_autoScroll = scroll; }
    bool isAutoScrollEnabled() const override { return m_autoScroll; }
    void setItemOverrideColor(std::uint32_t index, video::SColor color) override;
    void setItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind, video::SColor color) override;
    void clearItemOverrideColor(std::uint32_t index) override;
    void clearItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind) override;
    bool hasItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind) const override;
    /// Transparent black for an index or kind out of range.
    video::SColor getItemOverrideColor(std::uint32_t index, EGUI_LISTBOX_COLOR kind) const override;
    video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const override;
    void setItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) override;
    /// Before the index, which may be the count; the selection is not moved.
    std::int32_t insertItem(std::uint32_t index, const wchar_t* text, std::int32_t icon) override;
    void swapItems(std::uint32_t index1, std::uint32_t index2) override;

    CGUIScrollBar* getScrollBar() const { return m_scrollBar.get(); }
    std::int32_t getRowHeight() const { return m_rowHeight; }

private:
    void recalculateItemHeight();
    void recalculateItemWidth(std::int32_t icon);
    void recalculateScrollPos();
    void selectNew(std::int32_t y, bool onlyHover);
    void notify(E_GUI_EVENT_KIND kind);
    video::SColor colorOf(const ListItem& item, EGUI_LISTBOX_COLOR kind) const;

    std::vector<ListItem> m_items;
    std::int32_t m_selected = -1;
    std::int32_t m_rowHeight = 0;
    std::int32_t m_contentHeight = 0;
    std::int32_t m_iconColumnWidth = 0;
    boost::intrusive_ptr<IGUIFont> m_rowFont;
    boost::intrusive_ptr<IGUISpriteBank> m_spriteBank;
    boost::intrusive_ptr<CGUIScrollBar> m_scrollBar;
    bool m_mouseSelecting = false;
    bool m_drawBack;
    bool m_moveOverSelect;
    std::uint32_t m_selectionTime = 0;
    bool m_autoScroll = true;
    std::wstring m_searchText;
    std::uint32_t m_lastSearchKeyTime = 0;
    bool m_highlightAlways = true;
};

}  // namespace kelvor::gui
