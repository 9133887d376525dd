#include "kelvor/gui/IGUIElement.h"

#include "kelvor/io/IAttributes.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace kelvor::gui {

const char* const GUIElementTypeNames[EGUIET_COUNT + 1] = {
    "button",     "checkBox",    "comboBox",       "contextMenu",
    "menu",       "editBox",     "fileOpenDialog", "colorSelectDialog",
    "inOutFader", "image",       "listBox",        "meshViewer",
    "messageBox", "modalScreen", "scrollBar",      "spinBox",
    "staticText", "tab",         "tabControl",     "table",
    "toolBar",    "window",      nullptr,
};

const char* const GUIAlignmentNames[EGUIA_COUNT + 1] = {"upperLeft", "lowerRight", "center", "scale", nullptr};

EGUI_ELEMENT_TYPE guiElementTypeFromName(const char* name) {
    if (!name) return EGUIET_ELEMENT;
    for (std::int32_t i = 0; i < EGUIET_COUNT; ++i)
        if (std::strcmp(GUIElementTypeNames[i], name) == 0) return static_cast<EGUI_ELEMENT_TYPE>(i);
    return EGUIET_ELEMENT;
}

namespace {

// Each edge is held inside the bounds, so that a rectangle wholly outside them ends up empty on their border.
void clipInto(core::recti& r, const core::recti& bounds) {
    r.x0 = std::clamp(r.x0, bounds.x0, std::max(bounds.x0, bounds.x1));
    r.x1 = std::clamp(r.x1, bounds.x0, std::max(bounds.x0, bounds.x1));
    r.y0 = std::clamp(r.y0, bounds.y0, std::max(bounds.y0, bounds.y1));
    r.y1 = std::clamp(r.y1, bounds.y0, std::max(bounds.y0, bounds.y1));
    if (r.y0 > r.y1) r.y0 = r.y1;
    if (r.x0 > r.x1) r.x0 = r.x1;
}

}  // namespace

IGUIElement::IGUIElement(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                         const core::recti& rectangle)
    : m_relativeRect(rectangle),
      m_absoluteRect(rectangle),
      m_absoluteClippingRect(rectangle),
      m_desiredRect(rectangle),
      m_id(id),
      m_environment(environment),
      m_type(type) {
    if (!parent) return;
    parent->addChild(this);
    if (!m_parent) return;
    m_lastParentRect = m_parent->getAbsolutePosition();
    m_absoluteRect = rectangle + m_parent->getAbsolutePosition().upperLeft();
    m_absoluteClippingRect = m_absoluteRect;
    clipInto(m_absoluteClippingRect, m_parent->getAbsoluteClippingRect());
}

IGUIElement::~IGUIElement() {
    for (IGUIElement* child : m_children) {
        child->m_parent = nullptr;
        child->drop();
    }
}

bool IGUIElement::onEvent(const SEvent& event) {
    return m_parent ? m_parent->onEvent(event) : false;
}

const IGUIElement* IGUIElement::getRoot() const {
    const IGUIElement* root = this;
    while (root->m_parent) root = root->m_parent;
    return root;
}

void IGUIElement::updateAbsolutePosition() {
    core::recti parentRect;
    core::recti parentClip;
    if (m_parent) {
        parentRect = m_parent->getAbsolutePosition();
        parentClip = m_noClip ? getRoot()->getAbsoluteClippingRect() : m_parent->getAbsoluteClippingRect();
    }

    const std::int32_t dx = parentRect.getWidth() - m_lastParentRect.getWidth();
    const std::int32_t dy = parentRect.getHeight() - m_lastParentRect.getHeight();
    const auto follow = [](std::int32_t& edge, EGUI_ALIGNMENT alignment, std::int32_t change, std::int32_t size,
                           float scale) {
        switch (alignment) {
        case EGUIA_UPPERLEFT: break;
        case EGUIA_LOWERRIGHT: edge += change; break;
        case EGUIA_CENTER: edge += change / 2; break;
        case EGUIA_SCALE: edge = platform::toInt(static_cast<float>(size) * scale); break;
        default: break;
        }
    };
    follow(m_desiredRect.x0, m_alignLeft, dx, parentRect.getWidth(), m_scaleRect.x0);
    follow(m_desiredRect.x1, m_alignRight, dx, parentRect.getWidth(), m_scaleRect.x1);
    follow(m_desiredRect.y0, m_alignTop, dy, parentRect.getHeight(), m_scaleRect.y0);
    follow(m_desiredRect.y1, m_alignBottom, dy, parentRect.getHeight(), m_scaleRect.y1);

    m_relativeRect = m_desiredRect;
    const std::int32_t w = m_relativeRect.getWidth();
    const std::int32_t h = m_relativeRect.getHeight();
    if (w < m_minSize.width) m_relativeRect.x1 = m_relativeRect.x0 + m_minSize.width;
    if (h < m_minSize.height) m_relativeRect.y1 = m_relativeRect.y0 + m_minSize.height;
    if (m_maxSize.width != 0 && w > m_maxSize.width) m_relativeRect.x1 = m_relativeRect.x0 + m_maxSize.width;
    if (m_maxSize.height != 0 && h > m_maxSize.height) m_relativeRect.y1 = m_relativeRect.y0 + m_maxSize.height;
    m_relativeRect.repair();

    m_absoluteRect = m_relativeRect + parentRect.upperLeft();
    if (!m_parent) parentClip = m_absoluteRect;
    m_absoluteClippingRect = m_absoluteRect;
    if (!m_ignoreAllClipping) clipInto(m_absoluteClippingRect, parentClip);
    m_lastParentRect = parentRect;

    for (IGUIElement* child : m_children) child->updateAbsolutePosition();
}

bool IGUIElement::isPointInside(const core::position2di& point) const {
    const core::recti& r = m_absoluteClippingRect;
    return point.x >= r.x0 && point.x <= r.x1 && point.y >= r.y0 && point.y <= r.y1;
}

void IGUIElement::addChild(IGUIElement* child) {
    if (!child) return;
    child->grab();
    child->remove();
    child->m_lastParentRect = getAbsolutePosition();
    child->m_parent = this;
    m_children.push_back(child);
}

void IGUIElement::removeChild(IGUIElement* child) {
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end()) return;
    child->m_parent = nullptr;
    m_children.erase(found);
    child->drop();
}

void IGUIElement::remove() {
    if (m_parent) m_parent->removeChild(this);
}

void IGUIElement::draw() {
    if (!m_visible) return;
    forEachChild([](IGUIElement& child) { child.draw(); });
}

void IGUIElement::OnPostRender(std::uint32_t timeMs) {
    if (!m_visible) return;
    forEachChild([timeMs](IGUIElement& child) { child.OnPostRender(timeMs); });
}

void IGUIElement::move(core::position2di offset) {
    setRelativePosition(m_desiredRect + offset);
}

bool IGUIElement::bringToFront(IGUIElement* child) {
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end()) return false;
    m_children.splice(m_children.end(), m_children, found);
    return true;
}

IGUIElement* IGUIElement::getElementFromId(std::int32_t id, bool searchChildren) const {
    for (IGUIElement* child : m_children) {
        if (child->getID() == id) return child;
        if (searchChildren)
            if (IGUIElement* found = child->getElementFromId(id, true)) return found;
    }
    return nullptr;
}

const char* IGUIElement::getTypeName() const {
    return m_type >= 0 && m_type < EGUIET_COUNT ? GUIElementTypeNames[m_type] : nullptr;
}

void IGUIElement::refreshScaleRect(const core::recti& r) {
    if (!m_parent) return;
    const auto width = static_cast<float>(m_parent->getAbsolutePosition().getWidth());
    const auto height = static_cast<float>(m_parent->getAbsolutePosition().getHeight());
    if (m_alignLeft == EGUIA_SCALE) m_scaleRect.x0 = static_cast<float>(r.x0) / width;
    if (m_alignRight == EGUIA_SCALE) m_scaleRect.x1 = static_cast<float>(r.x1) / width;
    if (m_alignTop == EGUIA_SCALE) m_scaleRect.y0 = static_cast<float>(r.y0) / height;
    if (m_alignBottom == EGUIA_SCALE) m_scaleRect.y1 = static_cast<float>(r.y1) / height;
}

void IGUIElement::setRelativePosition(const core::recti& rectangle) {
    refreshScaleRect(rectangle);
    m_desiredRect = rectangle;
    updateAbsolutePosition();
}

void IGUIElement::setAlignment(EGUI_ALIGNMENT left, EGUI_ALIGNMENT right, EGUI_ALIGNMENT top, EGUI_ALIGNMENT bottom) {
    m_alignLeft = left;
    m_alignRight = right;
    m_alignTop = top;
    m_alignBottom = bottom;
    refreshScaleRect(m_desiredRect);
}

IGUIElement* IGUIElement::getElementFromPoint(const core::position2di& point) {
    if (!m_visible) return nullptr;
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
        if (IGUIElement* found = (*child)->getElementFromPoint(point)) return found;
    return isPointInside(point) ? this : nullptr;
}

bool IGUIElement::getNextElement(std::int32_t startOrder, bool reverse, bool group, IGUIElement*& first,
                                 IGUIElement*& closest, bool includeInvisible) const {
    // The search past the lowest order runs backwards from the highest one there can be.
    constexpr std::int32_t BeyondAnyOrder = 1073741824;
    // Orders set in code may reach either end of the range; the one wanted is counted where it cannot wrap.
    std::int64_t wanted = std::int64_t{startOrder} + (reverse ? -1 : 1);
    if (wanted == -2) wanted = BeyondAnyOrder;

    for (IGUIElement* child : m_children) {
        if (!child->isVisible() && !includeInvisible) continue;
        if (!group && child->isTabGroup()) continue;
        if (child->isTabStop() && child->isTabGroup() == group) {
            const std::int32_t order = child->getTabOrder();
            if (order == wanted) {
                closest = child;
                return true;
            }
            const bool beyondStart = reverse ? order < startOrder : order > startOrder;
            if (beyondStart) {
                const bool nearer =
                    !closest || (reverse ? order > closest->getTabOrder() : order < closest->getTabOrder());
                if (nearer) closest = child;
            }
            if (!first || (reverse ? order > first->getTabOrder() : order < first->getTabOrder())) first = child;
        }
        if (child->getNextElement(startOrder, reverse, group, first, closest, false)) return true;
    }
    return false;
}

void IGUIElement::setTabOrder(std::int32_t index) {
    if (index >= 0) {
        m_tabOrder = index;
        return;
    }
    m_tabOrder = 0;
    const IGUIElement* group = nullptr;
    if (m_tabGroup) {
        group = getRoot();
    } else {
        for (const IGUIElement* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
            if (ancestor->isTabGroup()) {
                group = ancestor;
                break;
            }
    }
    if (!group) return;
    IGUIElement* first = nullptr;
    IGUIElement* closest = nullptr;
    group->getNextElement(-1, true, m_tabGroup, first, closest, true);
    if (first) {
        const std::int32_t highest = first->getTabOrder();
        m_tabOrder = highest < std::numeric_limits<std::int32_t>::max() ? highest + 1 : highest;
    }
}

void IGUIElement::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    out->addInt("Id", m_id);
    out->addString("Name", m_name.c_str());
    out->addString("Caption", m_text.c_str());
    out->addRect("Rect", m_desiredRect);
    out->addPosition2d("MinSize", {m_minSize.width, m_minSize.height});
    out->addPosition2d("MaxSize", {m_maxSize.width, m_maxSize.height});
    out->addBool("NoClip", m_noClip);
    out->addBool("IgnoreAllClipping", m_ignoreAllClipping);
    out->addEnum("LeftAlign", m_alignLeft, GUIAlignmentNames);
    out->addEnum("RightAlign", m_alignRight, GUIAlignmentNames);
    out->addEnum("TopAlign", m_alignTop, GUIAlignmentNames);
    out->addEnum("BottomAlign", m_alignBottom, GUIAlignmentNames);
    out->addBool("Visible", m_visible);
    out->addBool("Enabled", m_enabled);
    out->addBool("TabStop", m_tabStop);
    out->addBool("TabGroup", m_tabGroup);
    out->addInt("TabOrder", m_tabOrder);
}

void IGUIElement::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    setID(in->getInt("Id"));
    setName(in->getString("Name").c_str());
    setText(in->getStringW("Caption").c_str());
    setVisible(in->getBool("Visible"));
    setEnabled(in->getBool("Enabled"));
    m_tabStop = in->getBool("TabStop");
    m_tabGroup = in->getBool("TabGroup");
    m_tabOrder = boundFileTabOrder(in->getInt("TabOrder"));

    const core::position2di maxSize = in->getPosition2d("MaxSize");
    m_maxSize = {boundFileCoordinate(maxSize.x), boundFileCoordinate(maxSize.y)};
    updateAbsolutePosition();
    const core::position2di minSize = in->getPosition2d("MinSize");
    m_minSize = {std::max(boundFileCoordinate(minSize.x), 1), std::max(boundFileCoordinate(minSize.y), 1)};
    updateAbsolutePosition();

    m_noClip = in->getBool("NoClip");
    m_ignoreAllClipping = in->getBool("IgnoreAllClipping");
    const auto alignment = [in](const char* key, EGUI_ALIGNMENT current) {
        return enumFromIndex(in->getEnum(key, GUIAlignmentNames), EGUIA_COUNT, current);
    };
    setAlignment(alignment("LeftAlign", m_alignLeft), alignment("RightAlign", m_alignRight),
                 alignment("TopAlign", m_alignTop), alignment("BottomAlign", m_alignBottom));
    setRelativePosition(boundFileRect(in->getRect("Rect")));
}

}  // namespace kelvor::gui
