#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/gui/IGUIWidgets.h"

#include <vector>

namespace kelvor::gui {

class CGUIButton;

/// One page of a tab control: an element over the control's body holding the page's controls.
class CGUITab final : public IGUITab {
public:
    CGUITab(std::int32_t number, IGUIEnvironment* environment, IGUIElement* parent, const core::recti& rectangle,
            std::int32_t id);

    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    std::int32_t getNumber() const override { return m_number; }
    virtual void setNumber(std::int32_t number) { m_number = number; }
    void setDrawBackground(bool draw) override { m_drawBackground = draw; }
    void setBackgroundColor(video::SColor color) override { m_backgroundColor = color; }
    bool isDrawingBackground() const override { return m_drawBackground; }
    video::SColor getBackgroundColor() const override { return m_backgroundColor; }
    void setTextColor(video::SColor color) override { m_textColor = color; }
    video::SColor getTextColor() const override { return m_textColor; }

private:
    std::int32_t m_number;
    bool m_drawBackground = false;
    video::SColor m_backgroundColor{0, 0, 0, 0};
    video::SColor m_textColor;
};

/// A row of tab captions above or below a body; only the active tab shows. Two arrow buttons scroll the row when the
/// captions do not fit. Activating another tab tells the parent with EGEK_TAB_CHANGED.
class CGUITabControl final : public IGUITabControl {
public:
    /// Tab numbers a GUI file may give; a larger one is taken as a broken file.
    static constexpr std::int32_t MaxFileTabNumber = 4096;

    CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, const core::recti& rectangle,
                   bool fillBackground = true, bool border = true, std::int32_t id = -1);
    ~CGUITabControl() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void removeChild(IGUIElement* child) override;
    void updateAbsolutePosition() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    /// Null without a skin.
    CGUITab* addTab(const wchar_t* caption, std::int32_t id = -1) override;
    /// Takes a tab that already is a child, at its number.
    virtual void addTab(CGUITab* tab);
    std::int32_t getTabCount() const override { return static_cast<std::int32_t>(m_tabs.size()); }
    /// Null out of range.
    CGUITab* getTab(std::int32_t index) const override;
    bool setActiveTab(std::int32_t index) override;
    bool setActiveTab(IGUIElement* tab) override;
    std::int32_t getActiveTab() const override { return m_activeTab; }
    void setTabHeight(std::int32_t height) override;
    std::int32_t getTabHeight() const override { return m_tabHeight; }
    void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) override;
    EGUI_ALIGNMENT getTabVerticalAlignment() const override { return m_verticalAlignment; }
    void setTabExtraWidth(std::int32_t width) override;
    std::int32_t getTabExtraWidth() const override { return m_tabExtraWidth; }

    bool isScrollControlShown() const { return m_scrollControl; }
    std::int32_t getCurrentScrollTabIndex() const { return m_currentScrollTabIndex; }
    CGUIButton* getUpButton() const { return m_upButton.get(); }
    CGUIButton* getDownButton() const { return m_downButton.get(); }

private:
    std::int32_t captionWidth(const CGUITab* tab) const;
    bool needScrollControl(std::int32_t startIndex, bool withScrollControl) const;
    void recalculateScrollBar();
    void scrollLeft();
    void scrollRight();
    bool selectTab(const core::position2di& p);

    std::vector<boost::intrusive_ptr<CGUITab>> m_tabs;
    std::int32_t m_activeTab = -1;
    bool m_border;
    bool m_fillBackground;
    bool m_scrollControl = false;
    std::int32_t m_tabHeight = 32;
    EGUI_ALIGNMENT m_verticalAlignment = EGUIA_UPPERLEFT;
    boost::intrusive_ptr<CGUIButton> m_upButton;
    boost::intrusive_ptr<CGUIButton> m_downButton;
    std::int32_t m_tabMaxWidth = 0;
    std::int32_t m_currentScrollTabIndex = 0;
    std::int32_t m_tabExtraWidth = 20;
};

}  // namespace kelvor::gui
