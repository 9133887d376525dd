/*
 * Runs the GUI as the root of its own element tree: it draws the tree, routes mouse and key
 * events, and keeps the focus, the hovered element and the tooltip. Mouse events first update the
 * hover, may then move the focus, and go to the focused element before the hovered one. Each drawn
 * frame ends with a check whether a tooltip is due, against a clock that hover changes adjust.
 * Event handlers may remove elements or move the focus, so elements are held by a reference while
 * they are being told. The root itself stands for "no focus" and is never reference-counted as the
 * hovered element.
 */
#include "kelvor/gui/CGUIEnvironment.h"

#include "kelvor/core/SEvent.h"
#include "kelvor/gui/CDefaultGUIElementFactory.h"
#include "kelvor/gui/IGUIElementFactory.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/font/CGUITTFont.h"
#include "kelvor/gui/skin/CGUISkin.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/os/CTimer.h"
#include "kelvor/os/IOSOperator.h"
#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <cstring>

namespace kelvor::gui {

namespace {

// The caller is the element that the event is about. The second element is its counterpart, such
// as the one gaining the focus when the caller loses it, or null.
SEvent guiEvent(IGUIElement* caller, IGUIElement* element, E_GUI_EVENT_KIND kind) {
    return SEvent(SEvent::SGUIEvent{caller, element, kind});
}

/// How much the tooltip clock moves on when the pointer goes from one element to the next.
constexpr std::uint32_t ToolTipHoverStep = 500;

}  // namespace

// The constructor makes the own timer only when there is no driver, so one of the two is there to
// answer.
ITimer* CGUIEnvironment::getTimer() const {
    return m_driver ? m_driver->getTimer() : m_ownTimer.get();
}

CGUIEnvironment::CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver, IOSOperator* osOperator)
    : IGUIElement(EGUIET_ELEMENT, this, nullptr, 0, {}),
      m_driver(driver),
      m_fileSystem(fileSystem),
      m_osOperator(osOperator) {
    if (!m_driver) m_ownTimer = makeRef<CTimer>();
    const core::recti screen = renderTargetRect();
    m_relativeRect = m_absoluteRect = m_absoluteClippingRect = m_desiredRect = screen;
    setTabGroup(true);

    // The list takes its own reference, so the drop leaves it as the owner. Being registered first
    // puts this factory at index 0, where getDefaultGUIElementFactory() looks.
    IGUIElementFactory* factory = new CDefaultGUIElementFactory(this);
    registerGUIElementFactory(factory);
    factory->drop();

    // Has to come before createSkin(), which takes the skin's font and sprite bank from the
    // built-in font.
    loadBuiltInFont();
    IGUISkin* skin = createSkin(EGST_WINDOWS_METALLIC);
    setSkin(skin);
    skin->drop();
    m_toolTipLastTime = 0;
    m_toolTipLaunchTime = 1000;
}

CGUIEnvironment::~CGUIEnvironment() {
    // m_hovered is a plain pointer whose reference is taken by hand in updateHoveredElement(),
    // except for the root, so it is given back under the same condition.
    if (m_hovered && m_hovered != this) m_hovered->drop();
    m_hovered = nullptr;
    m_driver.reset();
    m_focus.reset();
    m_toolTip.reset();
    m_osOperator.reset();
    m_skin.reset();
    m_banks.clear();
    m_fonts.clear();
    m_ttFonts.clear();
    m_faces.clear();
    m_factories.clear();
}

// Empty when there is no driver or no current target.
core::recti CGUIEnvironment::renderTargetRect() const {
    const video::IRenderTarget* target = m_driver ? m_driver->getCurrentRenderTarget() : nullptr;
    if (!target) return {};
    return {0, 0, target->getSize().width, target->getSize().height};
}

void CGUIEnvironment::drawAll() {
    if (m_driver) {
        const core::recti screen = renderTargetRect();
        // The screen's rectangle starts at 0,0, so its lower right corner alone shows a change of
        // size. A resized target is thus picked up on the next frame without a separate call.
        if (m_absoluteRect.lowerRight() != screen.lowerRight()) {
            m_desiredRect.x1 = screen.x1;
            m_desiredRect.y1 = screen.y1;
            m_absoluteRect = m_absoluteClippingRect = {m_absoluteRect.x0, m_absoluteRect.y0, screen.x1, screen.y1};
            updateAbsolutePosition();
        }
    }
    // Repeated each frame, as elements added since the tooltip opened may have come in front of
    // it.
    if (m_toolTip) bringToFront(m_toolTip.get());
    // 2D drawing sets no transforms of its own: the 2D scene does.
    const bool scene2D = m_driver && m_driver->beginScene2D();
    draw();
    if (scene2D) m_driver->endScene2D();
    // Runs after the drawing, so a tooltip opened here first appears in the next frame.
    OnPostRender(getTimer()->getTime());
}

// Either element can refuse the change by returning true from its event, and m_focus is then not
// assigned here. Passing the root clears the focus.
bool CGUIEnvironment::setFocus(IGUIElement* element) {
    if (element == m_focus.get()) return false;
    if (element == this) element = nullptr;
    // Held so that the handler of the lost event cannot destroy it before it receives the focus.
    const boost::intrusive_ptr<IGUIElement> incoming(element);
    // The old focus is told first, and may be destroyed by what it does; hold it meanwhile.
    const boost::intrusive_ptr<IGUIElement> outgoing = m_focus;
    if (outgoing && outgoing->onEvent(guiEvent(outgoing.get(), element, EGEK_FOCUS_LOST))) return false;
    // m_focus is read afresh, since the handler just called may have changed it.
    if (incoming && incoming->onEvent(guiEvent(incoming.get(), m_focus.get(), EGEK_FOCUSED))) return false;
    m_focus = incoming;
    return true;
}

// Only the focused element itself is told and can refuse, which is the one way to get false. Any
// other argument clears the focus without an event.
bool CGUIEnvironment::removeFocus(IGUIElement* element) {
    if (!m_focus) return true;
    if (element == m_focus.get()) {
        const boost::intrusive_ptr<IGUIElement> held = m_focus;
        if (held->onEvent(guiEvent(held.get(), nullptr, EGEK_FOCUS_LOST))) return false;
    }
    m_focus.reset();
    return true;
}

void CGUIEnvironment::clear() {
    // The focus and hover references go first, so that they do not keep removed children alive.
    m_focus.reset();
    if (m_hovered && m_hovered != this) m_hovered->drop();
    m_hovered = nullptr;
    while (!m_children.empty()) m_children.back()->remove();
}

// Takes a reference of its own; the caller keeps the one it had and must still drop it, as the
// constructor does.
void CGUIEnvironment::setSkin(IGUISkin* skin) {
    if (skin == m_skin.get()) return;
    m_skin = skin;
}

// The skin comes back with a reference that belongs to the caller.
IGUISkin* CGUIEnvironment::createSkin(EGUI_SKIN_TYPE type) {
    auto* skin = new CGUISkin(type, m_driver.get());
    IGUIFont* builtIn = getBuiltInFont();
    skin->setFont(builtIn, EGDF_DEFAULT);
    // The cast is valid only for a bitmap font. With any other kind, or with no built-in font, the
    // skin gets a null sprite bank.
    auto* bitmap = builtIn && builtIn->getType() == EGFT_BITMAP ? static_cast<IGUIFontBitmap*>(builtIn) : nullptr;
    skin->setSpriteBank(bitmap ? bitmap->getSpriteBank() : nullptr);
    return skin;
}

namespace {

// Tests an element before its children, and the children in list order, so the first match in that
// order wins among duplicates. The start itself can be the result.
template <class Matches>
IGUIElement* findDepthFirst(IGUIElement* start, const Matches& matches) {
    if (matches(*start)) return start;
    for (IGUIElement* child : start->getChildren())
        if (IGUIElement* found = findDepthFirst(child, matches)) return found;
    return nullptr;
}

}  // namespace

IGUIElement* CGUIEnvironment::getElementById(std::int32_t id, IGUIElement* start) const {
    IGUIElement* from = start ? start : const_cast<CGUIEnvironment*>(this);
    return findDepthFirst(from, [id](const IGUIElement& element) { return element.getID() == id; });
}

IGUIElement* CGUIEnvironment::getElementByName(const char* name, IGUIElement* start) const {
    if (!name) return nullptr;
    IGUIElement* from = start ? start : const_cast<CGUIEnvironment*>(this);
    return findDepthFirst(from,
                          [name](const IGUIElement& element) { return std::strcmp(element.getName(), name) == 0; });
}

IGUIElementFactory* CGUIEnvironment::getDefaultGUIElementFactory() const {
    return getGUIElementFactory(0);
}

// Null is ignored. Order matters, because addGUIElement() asks the factories in the order of
// registration and takes the first element made.
void CGUIEnvironment::registerGUIElementFactory(IGUIElementFactory* factory) {
    if (factory) m_factories.emplace_back(factory);
}

std::uint32_t CGUIEnvironment::getRegisteredGUIElementFactoryCount() const {
    return static_cast<std::uint32_t>(m_factories.size());
}

IGUIElementFactory* CGUIEnvironment::getGUIElementFactory(std::uint32_t index) const {
    return index < m_factories.size() ? m_factories[index].get() : nullptr;
}

IGUIElement* CGUIEnvironment::addGUIElement(const char* typeName, IGUIElement* parent) {
    IGUIElement* under = parent ? parent : this;
    for (const auto& factory : m_factories)
        if (IGUIElement* element = factory->addGUIElement(typeName, under)) return element;
    return nullptr;
}

void CGUIEnvironment::updateHoveredElement(core::position2di mousePosition) {
    m_lastHoverPosition = mousePosition;
    IGUIElement* const previous = m_hovered;
    IGUIElement* const next = getElementFromPoint(mousePosition);
    // A point that hits no element leaves the previous one hovered.
    if (!next || next == previous) return;

    // The previous one stays alive until it has been told, whatever it does then.
    const boost::intrusive_ptr<IGUIElement> heldPrevious(previous && previous != this ? previous : nullptr);
    const boost::intrusive_ptr<IGUIElement> heldNext(next != this ? next : nullptr);
    m_hovered = next;
    // The reference is counted by hand here. The root is left out, since a reference to itself
    // would keep it alive.
    if (next != this) next->grab();
    if (previous && previous != this) previous->drop();

    if (previous) previous->onEvent(guiEvent(previous, nullptr, EGEK_LEFT));
    const std::uint32_t now = getTimer()->getTime();
    if (m_toolTip) {
        closeToolTip();
        // After a visible tooltip the next one comes sooner, as the clock moves on by a step and
        // does not restart. With a last time of 3000 and a move at 4200, it becomes 3500, so the
        // next tooltip is due from 4500 and not from 5200.
        m_toolTipLastTime += ToolTipHoverStep;
    } else if (now - m_toolTipLastTime < m_toolTipLastTime) {
        m_toolTipLastTime += ToolTipHoverStep;
    } else {
        m_toolTipLastTime = now;
    }
    // The handler of the leave event may have changed the hover, so the new element is told only
    // if it is still the current one.
    if (m_hovered == next) next->onEvent(guiEvent(next, nullptr, EGEK_HOVERED));
}

bool CGUIEnvironment::postEventFromUser(const SEvent& event) {
    switch (event.kind) {
    case EEK_MOUSE: {
        // Must come first, so that a press acts on the element under the new position.
        updateHoveredElement({event.mouse.x, event.mouse.y});
        if (event.mouse.mouseEventKind == EMEK_LEFT_PRESSED) {
            // Pressing on the bare root clears the focus, because setFocus() turns the root into
            // null.
            if ((m_hovered && m_hovered != m_focus.get()) || (!m_hovered && !m_focus)) setFocus(m_hovered);
        }
        if (m_focus) {
            const boost::intrusive_ptr<IGUIElement> focus = m_focus;
            // The focused element is asked first. If it declines and something still has the
            // focus, the hovered element is not asked; it gets the event only when nothing is
            // focused or the handler cleared the focus.
            if (focus->onEvent(event)) return true;
            if (m_focus) return false;
        }
        const boost::intrusive_ptr<IGUIElement> hovered(m_hovered);
        return hovered ? hovered->onEvent(event) : false;
    }
    case EEK_KEY: {
        // Shift reverses the direction and Control moves between groups. When the focus does not
        // move, Tab goes to the focused element like any other key.
        if (event.key.pressedDown && event.key.keyCode == EKC_TAB) {
            IGUIElement* next = getNextElement(event.key.shift, event.key.control);
            if (next && next != m_focus.get() && setFocus(next)) return true;
        }
        if (!m_focus) return false;
        const boost::intrusive_ptr<IGUIElement> focus = m_focus;
        return focus->onEvent(event);
    }
    default: return false;
    }
}

IGUIElement* CGUIEnvironment::getNextElement(bool reverse, bool group) {
    IGUIElement* start = m_focus.get();
    while (start && !start->isTabGroup()) start = start->getParent();

    // -1 means that there is no order to start from.
    std::int32_t startOrder = -1;
    IGUIElement* searchFrom = this;
    if (group) {
        // Between groups: from the root, past the focus's group.
        if (start) startOrder = start->getTabOrder();
    } else {
        // Inside the focus's group: past the focus, or past its nearest ancestor that has an order.
        if (m_focus && !m_focus->isTabGroup()) {
            startOrder = m_focus->getTabOrder();
            // Climbs while no order is found: a focus and parent at -1 under a grandparent at 4
            // start the search from 4.
            for (IGUIElement* ancestor = m_focus->getParent(); startOrder == -1 && ancestor;
                 ancestor = ancestor->getParent())
                startOrder = ancestor->getTabOrder();
        }
        if (start) searchFrom = start;
    }
    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    searchFrom->getNextElement(startOrder, reverse, group, first, closest);
    // The nearest element past the start is preferred; the first one serves to wrap round when
    // there is none.
    if (closest) return closest;
    if (first) return first;
    // Between groups the root is the last resort, and focusing it clears the focus. Within a
    // group, null lets the key go on to the focused element.
    return group ? this : nullptr;
}

// Passes events that reach the root to the user's receiver. Mouse and key events are left
// unhandled here, and so are GUI events that the root itself caused, such as its own hover.
bool CGUIEnvironment::onEvent(const SEvent& event) {
    if (!m_userReceiver) return false;
    if (event.kind == EEK_MOUSE || event.kind == EEK_KEY) return false;
    if (event.kind == EEK_GUI && event.gui.caller == this) return false;
    return m_userReceiver->onEvent(event);
}

void CGUIEnvironment::closeToolTip() {
    if (!m_toolTip) return;
    // The member is emptied before the removal, so code run by it already sees no tooltip, while
    // the local reference keeps the element alive until it is done.
    const boost::intrusive_ptr<CGUIStaticText> toolTip = std::move(m_toolTip);
    toolTip->remove();
}

void CGUIEnvironment::openToolTip(std::uint32_t timeMs) {
    // The unsigned difference stays right when the millisecond counter wraps: from 4294967000 to
    // 704 is 1000, just enough to open.
    if (timeMs - m_toolTipLastTime < m_toolTipLaunchTime) return;
    if (!m_hovered || m_hovered == this || m_toolTip || m_hovered->getToolTipText().empty() || !m_skin) return;
    IGUIFont* font = m_skin->getFont(EGDF_TOOLTIP);
    if (!font) return;
    const std::wstring& text = m_hovered->getToolTipText();
    const core::dimension2di size = font->getDimension(text.c_str());
    const std::int32_t tx = m_skin->getSize(EGDS_TEXT_DISTANCE_X);
    const std::int32_t ty = m_skin->getSize(EGDS_TEXT_DISTANCE_Y);
    const core::position2di at = m_lastHoverPosition;
    // The box ends 2 above the pointer. At 100,200 with text of 80 by 16 and both distances 2, it
    // runs from 100,179 to 184,198. Near an edge it is then fitted into the root's rectangle.
    core::recti area{at.x, at.y - size.height - 2 * ty - 1, at.x + size.width + 2 * tx, at.y - 2};
    area.constrainTo(m_absoluteRect);

    auto* toolTip = new CGUIStaticText(text.c_str(), true, this, this, -1, area, true);
    toolTip->setWordWrap(true);
    toolTip->setOverrideColor(m_skin->getColor(EGDC_TOOLTIP));
    toolTip->setBackgroundColor(m_skin->getColor(EGDC_TOOLTIP_BACKGROUND));
    toolTip->setOverrideFont(font);
    toolTip->setSubElement(true);
    // Takes over the reference that came with new, without adding one.
    m_toolTip = adopt(toolTip);
    const core::recti& placed = toolTip->getRelativePosition();
    // Text that wraps in a narrowed box needs more lines, so the bottom is set from the wrapped
    // height while the top and the width stay.
    toolTip->setRelativePosition({placed.x0, placed.y0, placed.x1, placed.y0 + toolTip->getTextHeight()});
}

void CGUIEnvironment::OnPostRender(std::uint32_t timeMs) {
    openToolTip(timeMs);
    // The tooltip check above runs even when the root is hidden; the children are then skipped.
    if (isVisible()) forEachChild([timeMs](IGUIElement& child) { child.OnPostRender(timeMs); });
}

}  // namespace kelvor::gui
