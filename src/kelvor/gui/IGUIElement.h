#pragma once

#include "kelvor/core/IEventReceiver.h"
#include "kelvor/core/math/rect.h"
#include "kelvor/gui/GUITypes.h"
#include "kelvor/io/IAttributeExchangingObject.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <list>
#include <string>

namespace kelvor::gui {

class IGUIEnvironment;

/// A node of the GUI tree: rectangles that follow the parent, clipping, visibility, texts, tab order, hit tests and
/// the attributes through which GUI files save and load it. A parent holds one reference on each child, so taking an
/// element out of its parent normally destroys it. Events that an element does not handle climb to its parent.
class IGUIElement : public IEventReceiver, public virtual io::IAttributeExchangingObject {
public:
    using ChildList = std::list<IGUIElement*>;

    /// Joins the parent, if any, at the end of its children; rectangles are the given one shifted into the parent.
    IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                const core::recti& rectangle);
    ~IGUIElement() override;
    IGUIElement(const IGUIElement&) = delete;
    IGUIElement& operator=(const IGUIElement&) = delete;

    bool onEvent(const SEvent& event) override;
    virtual void updateAbsolutePosition();
    /// Inside the clipping rectangle, edges included.
    virtual bool isPointInside(const core::position2di& point) const;
    virtual void addChild(IGUIElement* child);
    virtual void removeChild(IGUIElement* child);
    virtual void remove();
    virtual void draw();
    virtual void OnPostRender(std::uint32_t timeMs);
    virtual void move(core::position2di offset);
    virtual bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    virtual bool isSubElement() const { return m_subElement; }
    virtual void setSubElement(bool subElement) { m_subElement = subElement; }
    virtual bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    /// Null clears the caption.
    virtual void setText(const wchar_t* text) { m_text = text ? text : L""; }
    virtual const wchar_t* getText() const { return m_text.c_str(); }
    virtual void setToolTipText(const wchar_t* text) { m_toolTipText = text ? text : L""; }
    virtual const std::wstring& getToolTipText() const { return m_toolTipText; }
    virtual std::int32_t getID() const { return m_id; }
    virtual void setID(std::int32_t id) { m_id = id; }
    virtual const char* getName() const { return m_name.c_str(); }
    virtual void setName(const char* name) { m_name = name ? name : ""; }
    /// Makes a child the last drawn and the first hit; false when it is no child.
    virtual bool bringToFront(IGUIElement* child);
    virtual const ChildList& getChildren() const { return m_children; }
    virtual IGUIElement* getElementFromId(std::int32_t id, bool searchChildren = false) const;
    /// Null for the root, whose kind has no name.
    virtual const char* getTypeName() const;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    void setRelativePosition(const core::recti& rectangle);
    void setAlignment(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top, EGUI_ALIGNMENT bottom);
    /// The deepest visible element under the point, children last added first; null when none.
    IGUIElement* getElementFromPoint(const core::position2di& point);
    /// The tab-order search below this element. True when an element of exactly the wanted order was found.
    bool getNextElement(std::int32_t startOrder, bool reverse, bool group, IGUIElement*& first, IGUIElement*& closest,
                        bool includeInvisible = false) const;
    /// -1 places the element after the last one of its tab group; other values are stored as they are.
    void setTabOrder(std::int32_t index);
    std::int32_t getTabOrder() const { return m_tabOrder; }

    IGUIElement* getParent() const { return m_parent; }
    const core::recti& getRelativePosition() const { return m_relativeRect; }
    const core::recti& getAbsolutePosition() const { return m_absoluteRect; }
    const core::recti& getAbsoluteClippingRect() const { return m_absoluteClippingRect; }
    const core::recti& getDesiredRect() const { return m_desiredRect; }
    IGUIEnvironment* getEnvironment() const { return m_environment; }
    EGUI_ELEMENT_TYPE getType() const { return m_type; }
    bool isTabStop() const { return m_tabStop; }
    void setTabStop(bool enable) { m_tabStop = enable; }
    bool isTabGroup() const { return m_tabGroup; }
    void setTabGroup(bool enable) { m_tabGroup = enable; }
    bool isNotClipped() const { return m_noClip; }
    void setNotClipped(bool noClip) { m_noClip = noClip; }
    bool isClippingIgnored() const { return m_ignoreAllClipping; }
    void setIgnoreAllClipping(bool ignore) { m_ignoreAllClipping = ignore; }
    core::dimension2di getMinSize() const { return m_minSize; }
    core::dimension2di getMaxSize() const { return m_maxSize; }
    /// 0 means no limit.
    void setMaxSize(core::dimension2di size) { m_maxSize = size; }
    void setMinSize(core::dimension2di size) { m_minSize = size; }
    EGUI_ALIGNMENT getAlignLeft() const { return m_alignLeft; }
    EGUI_ALIGNMENT getAlignRight() const { return m_alignRight; }
    EGUI_ALIGNMENT getAlignTop() const { return m_alignTop; }
    EGUI_ALIGNMENT getAlignBottom() const { return m_alignBottom; }

protected:
    /// Runs an operation on each child in list order, holding each, so that a child may leave the list meanwhile.
    template <class Operation>
    void forEachChild(Operation operation) const {
        std::vector<boost::intrusive_ptr<IGUIElement>> held(m_children.begin(), m_children.end());
        for (const auto& child : held) operation(*child);
    }

    /// The topmost ancestor, this element without a parent.
    const IGUIElement* getRoot() const;

    ChildList m_children;
    std::string m_name;
    IGUIElement* m_parent = nullptr;
    core::recti m_relativeRect;
    core::recti m_absoluteRect;
    core::recti m_absoluteClippingRect;
    core::recti m_desiredRect;
    core::recti m_lastParentRect;
    core::rectf m_scaleRect;
    core::dimension2di m_maxSize{0, 0};
    core::dimension2di m_minSize{1, 1};
    bool m_visible = true;
    bool m_enabled = true;
    bool m_subElement = false;
    bool m_noClip = false;
    bool m_ignoreAllClipping = false;
    std::wstring m_text;
    std::wstring m_toolTipText;
    std::int32_t m_id;
    bool m_tabStop = false;
    std::int32_t m_tabOrder = -1;
    bool m_tabGroup = false;
    EGUI_ALIGNMENT m_alignLeft = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT m_alignRight = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT m_alignTop = EGUIA_UPPERLEFT;
    EGUI_ALIGNMENT m_alignBottom = EGUIA_UPPERLEFT;
    IGUIEnvironment* m_environment;
    EGUI_ELEMENT_TYPE m_type;

private:
    void refreshScaleRect(const core::recti& rectangle);
};

}  // namespace kelvor::gui
