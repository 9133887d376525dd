#pragma once

#include "kelvor/gui/IGUIWidgets.h"

#include <vector>

namespace kelvor::gui {

class CGUIButton;
class CGUIListBox;
class CGUIStaticText;

/// The selected one of a list of texts, in a field with a drop-down button that opens the list below it. Arrow keys
/// and the wheel change the selection directly; every change reaches the parent as EGEK_COMBO_BOX_CHANGED.
class CGUIComboBox final : public IGUIComboBox {
public:
    /// Entries a GUI file may hold; a larger count is taken as a broken file.
    static constexpr std::int32_t MaxFileItems = 65536;
    /// Rows the open list shows at most.
    static constexpr std::int32_t MaxListRows = 5;

    CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);
    ~CGUIComboBox() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    /// Forgets a part that leaves the tree, whoever takes it away: a receiver may remove the list, the button or the
    /// label while it hears of their events.
    void removeChild(IGUIElement* child) override;
    /// The selected entry; empty for none.
    const wchar_t* getText() const override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    std::uint32_t getItemCount() const override { return static_cast<std::uint32_t>(m_items.size()); }
    /// Null for an index out of range.
    const wchar_t* getItem(std::uint32_t index) const override;
    std::uint32_t addItem(const wchar_t* text) override;
    void removeItem(std::uint32_t index) override;
    void clear() override;
    std::int32_t getSelected() const override { return m_selected; }
    /// Sends no event; an index below -1 or past the end is ignored.
    void setSelected(std::int32_t index) override;
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;

    CGUIListBox* getDropDownList() const { return m_dropDownList; }
    CGUIButton* getDropDownButton() const { return m_dropDownButton; }
    CGUIStaticText* getSelectionLabel() const { return m_selectionLabel; }

private:
    void openCloseMenu();
    void sendSelectionChangedEvent();
    bool isInList(const IGUIElement* element) const;
    void clampSelectionAndReport(std::int32_t old);

    CGUIButton* m_dropDownButton = nullptr;
    CGUIStaticText* m_selectionLabel = nullptr;
    CGUIListBox* m_dropDownList = nullptr;
    std::vector<std::wstring> m_items;
    std::int32_t m_selected = -1;
    bool m_focusInside = false;
    const IGUIElement* m_seenFocus = nullptr;
    EGUI_ALIGNMENT m_hAlign = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT m_vAlign = EGUIA_CENTER;
};

}  // namespace kelvor::gui
