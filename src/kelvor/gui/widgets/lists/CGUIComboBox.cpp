/*
 * Shows one chosen entry of a list of texts and opens a list box below itself to change it.
 * m_items and m_selected hold the state; the label mirrors the selection, and the list box is
 * built afresh from the entries on each opening and removed on closing. Keys, wheel and clicks on
 * the list all arrive in onEvent(), change the selection through setSelected() and then tell the
 * parent. Child elements are held as plain pointers that removeChild() clears, so they are tested
 * before use after any call that may run handlers.
 */
#include "kelvor/gui/widgets/lists/CGUIComboBox.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/gui/widgets/WidgetAttributes.h"
#include "kelvor/gui/widgets/lists/CGUIListBox.h"

#include <algorithm>

namespace kelvor::gui {

namespace {

/// Button width without a skin.
constexpr std::int32_t DefaultButtonWidth = 15;

// An element counts as its own descendant, and a null element gives false.
bool isDescendantOf(const IGUIElement* element, const IGUIElement* ancestor) {
    for (; element; element = element->getParent())
        if (element == ancestor) return true;
    return false;
}

}  // namespace

CGUIComboBox::CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id,
                           const core::recti& rectangle)
    : IGUIComboBox(environment, parent, id, rectangle) {
    // Without an environment there is neither button nor label, and the methods that use them
    // allow for null.
    if (!environment) return;
    IGUISkin* skin = environment->getSkin();
    const std::int32_t w = rectangle.getWidth();
    const std::int32_t h = rectangle.getHeight();
    const std::int32_t bw = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : DefaultButtonWidth;
    // In a box of 100 by 20 with a button width of 15, the button takes {83, 2, 98, 18} and the
    // label {2, 2, 83, 18}, so they meet without overlap inside a margin of two pixels.
    m_dropDownButton = environment->addButton({w - 2 - bw, 2, w - 2, h - 2}, this, -1, L"");
    if (skin && skin->getSpriteBank()) {
        const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
        const auto sprite = static_cast<std::int32_t>(skin->getIcon(EGDI_CURSOR_DOWN));
        m_dropDownButton->setSpriteBank(skin->getSpriteBank());
        m_dropDownButton->setSprite(EGBS_BUTTON_UP, sprite, color);
        m_dropDownButton->setSprite(EGBS_BUTTON_DOWN, sprite, color);
    }
    m_dropDownButton->setAlignment(EGUIA_LOWERRIGHT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    m_dropDownButton->setSubElement(true);
    m_dropDownButton->setTabStop(false);

    const std::int32_t buttonWidth = m_dropDownButton->getAbsolutePosition().getWidth();
    m_selectionLabel =
        environment->addStaticText(L"", {2, 2, w - 2 - buttonWidth, h - 2}, false, false, this, -1, false);
    m_selectionLabel->setSubElement(true);
    m_selectionLabel->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    m_selectionLabel->setTextAlignment(EGUIA_UPPERLEFT, EGUIA_CENTER);
    // Lets the text colour that draw() chooses by focus take effect.
    m_selectionLabel->enableOverrideColor(true);
    setNotClipped(true);
    setTabStop(true);
    setTabOrder(-1);
}

CGUIComboBox::~CGUIComboBox() = default;

const wchar_t* CGUIComboBox::getItem(std::uint32_t index) const {
    return index < m_items.size() ? m_items[index].c_str() : nullptr;
}

// The text belongs to m_items, so the pointer is good only until the entries change. Without a
// selection it is an empty text, not null.
const wchar_t* CGUIComboBox::getText() const {
    const wchar_t* text = m_selected >= 0 ? getItem(static_cast<std::uint32_t>(m_selected)) : nullptr;
    return text ? text : L"";
}

std::uint32_t CGUIComboBox::addItem(const wchar_t* text) {
    m_items.emplace_back(text ? text : L"");
    // With nothing selected the first entry is chosen, whichever one was just added. The parent is
    // not told.
    if (m_selected == -1) setSelected(0);
    return static_cast<std::uint32_t>(m_items.size() - 1);
}

void CGUIComboBox::removeItem(std::uint32_t index) {
    if (index >= m_items.size()) return;
    // Removing the chosen entry leaves nothing chosen; no neighbour takes its place.
    if (m_selected == static_cast<std::int32_t>(index)) setSelected(-1);
    m_items.erase(m_items.begin() + index);
    // A selection left past the end names no entry any more.
    if (m_selected >= static_cast<std::int32_t>(m_items.size())) setSelected(-1);
}

void CGUIComboBox::clear() {
    m_items.clear();
    setSelected(-1);
}

// Changes the selection and the label without telling the parent, so callers report user changes
// themselves. -1 clears the selection. Any other index outside the entries is ignored: with three
// entries, 3 leaves the old choice.
void CGUIComboBox::setSelected(std::int32_t index) {
    if (index < -1 || index >= static_cast<std::int32_t>(m_items.size())) return;
    m_selected = index;
    if (m_selectionLabel)
        m_selectionLabel->setText(index == -1 ? L"" : m_items[static_cast<std::size_t>(index)].c_str());
}

void CGUIComboBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) {
    m_hAlign = horizontal;
    m_vAlign = vertical;
    if (m_selectionLabel) m_selectionLabel->setTextAlignment(horizontal, vertical);
}

void CGUIComboBox::sendSelectionChangedEvent() {
    if (m_parent) m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, EGEK_COMBO_BOX_CHANGED}));
}

bool CGUIComboBox::isInList(const IGUIElement* element) const {
    return m_dropDownList && isDescendantOf(element, m_dropDownList);
}

// Clears the plain pointer to a child that leaves. This is also how openCloseMenu() comes to see
// the list as closed after remove().
void CGUIComboBox::removeChild(IGUIElement* child) {
    if (child == m_dropDownList) m_dropDownList = nullptr;
    if (child == m_dropDownButton) m_dropDownButton = nullptr;
    if (child == m_selectionLabel) m_selectionLabel = nullptr;
    IGUIComboBox::removeChild(child);
}

void CGUIComboBox::openCloseMenu() {
    if (m_dropDownList) {
        // The focus moves to the combo box before the list goes, so it is not left on an element
        // that is being removed.
        m_environment->setFocus(this);
        // Whoever heard of the focus may have closed the list already, or removed it.
        if (m_dropDownList) m_dropDownList->remove();
        return;
    }
    if (m_parent) m_parent->bringToFront(this);
    // An empty combo box still opens a list one row high, and longer ones stop at MaxListRows.
    // Three entries in a font 14 high give 3 * (14 + 4) = 54 pixels.
    const std::int32_t rows = m_items.empty() ? 1 : std::min(static_cast<std::int32_t>(m_items.size()), MaxListRows);
    IGUISkin* skin = m_environment->getSkin();
    IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    const std::int32_t height = font ? rows * (font->getDimension(L"A").height + 4) : rows;
    const std::int32_t aw = m_absoluteRect.getWidth();
    const std::int32_t ah = m_absoluteRect.getHeight();
    m_dropDownList = new CGUIListBox(m_environment, this, -1, {0, ah, aw, ah + height}, false, true, true);
    m_dropDownList->setSubElement(true);
    // From here on the combo box, as parent, keeps the list alive; the member is only a plain
    // pointer.
    m_dropDownList->drop();
    // Copied in order, so an index in the list box is the same index in m_items.
    for (const std::wstring& item : m_items) m_dropDownList->addItem(item.c_str());
    m_dropDownList->setSelected(m_selected);
    // With the focus in the list, its loss can close the list again; see EGEK_FOCUS_LOST in
    // onEvent().
    m_environment->setFocus(m_dropDownList);
}

// Brings the selection back into range after a step by key or wheel and reports only a real
// change. Up from entry 0 gives -1, which becomes 0 again, so nothing is sent. Down from the last
// entry was already refused by setSelected(). Without entries the selection stays -1.
void CGUIComboBox::clampSelectionAndReport(std::int32_t old) {
    const auto count = static_cast<std::int32_t>(m_items.size());
    if (m_selected < 0) setSelected(0);
    if (m_selected >= count) setSelected(count - 1);
    if (m_selected != old) sendSelectionChangedEvent();
}

bool CGUIComboBox::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    // Closing the list takes an element out of the tree, and the parent may remove the combo box when it hears.
    const boost::intrusive_ptr<CGUIComboBox> self(this);
    const auto count = static_cast<std::int32_t>(m_items.size());
    switch (event.kind) {
    case EEK_KEY: {
        const std::uint32_t code = event.key.keyCode;
        if (event.key.pressedDown && code == EKC_ESCAPE && m_dropDownList) {
            openCloseMenu();
            return true;
        }
        if (code == EKC_SPACE || code == EKC_RETURN) {
            // The list toggles on the release of the key; the press is claimed too.
            if (!event.key.pressedDown) openCloseMenu();
            if (m_dropDownButton) m_dropDownButton->setPressed(m_dropDownList == nullptr);
            return true;
        }
        if (!event.key.pressedDown) break;
        const std::int32_t old = m_selected;
        switch (code) {
        case EKC_PAGE_UP:
        case EKC_HOME: setSelected(0); break;
        case EKC_PAGE_DOWN:
        case EKC_END: setSelected(count - 1); break;
        case EKC_UP: setSelected(m_selected - 1); break;
        case EKC_DOWN: setSelected(m_selected + 1); break;
        default: return IGUIElement::onEvent(event);
        }
        clampSelectionAndReport(old);
        return true;
    }
    case EEK_MOUSE: {
        const core::position2di p{event.mouse.x, event.mouse.y};
        switch (event.mouse.mouseEventKind) {
        case EMEK_LEFT_RELEASED: {
            // The list may close, and leave the tree, while it handles the click.
            const boost::intrusive_ptr<CGUIListBox> list(m_dropDownList);
            // The list gets the first chance at a release inside it. If it does not take it, or
            // the release is elsewhere, the list is toggled.
            if (list && list->getAbsolutePosition().isPointInside(p) && list->onEvent(event)) return true;
            openCloseMenu();
            return true;
        }
        case EMEK_LEFT_PRESSED: {
            const boost::intrusive_ptr<CGUIListBox> list(m_dropDownList);
            if (list && list->getAbsolutePosition().isPointInside(p)) list->onEvent(event);
            return true;
        }
        case EMEK_WHEEL: {
            const std::int32_t old = m_selected;
            // Turning the wheel down moves to the next entry, up to the previous one. Unlike the
            // keys, the event then goes on to the base class.
            setSelected(event.mouse.wheel < 0 ? m_selected + 1 : m_selected - 1);
            clampSelectionAndReport(old);
            break;
        }
        default: break;
        }
        break;
    }
    case EEK_GUI:
        switch (event.gui.guiEventKind) {
        case EGEK_BUTTON_CLICKED:
            if (event.gui.caller == m_dropDownButton) {
                openCloseMenu();
                return true;
            }
            break;
        case EGEK_FOCUS_LOST:
            // Closes the list when the focus leaves it for something outside the combo box. The
            // button is excepted because its own click toggles the list: closing here first would
            // make that click open it again. The combo box is excepted because openCloseMenu()
            // gives it the focus while closing.
            if (m_dropDownList && (m_environment->hasFocus(m_dropDownList) || isInList(event.gui.caller)) &&
                event.gui.element != this && event.gui.element != m_dropDownButton && !isInList(event.gui.element))
                openCloseMenu();
            break;
        case EGEK_LIST_BOX_CHANGED:
        case EGEK_LIST_BOX_ACTIVATED:
            // Closing clears m_dropDownList, so a second event from the same list is claimed but
            // not reported twice.
            if (m_dropDownList && event.gui.caller == m_dropDownList) {
                const std::int32_t chosen = m_dropDownList->getSelected();
                // The list holds copies made when it opened, so its index is checked against the
                // entries as they are now.
                setSelected(chosen >= 0 && chosen < static_cast<std::int32_t>(m_items.size()) ? chosen : -1);
                // Closed before the report, so the parent hears of the choice with the list
                // already gone. Choosing the same entry again is reported as well.
                openCloseMenu();
                sendSelectionChangedEvent();
            }
            return true;
        default: break;
        }
        break;
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUIComboBox::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    const IGUIElement* focus = m_environment->getFocus();
    // The label's colours are renewed only when the focus has moved since the last drawing. A move
    // from the combo box into its open list still counts as inside, so the highlight stays.
    if (skin && m_selectionLabel && focus != m_seenFocus) {
        m_focusInside = isDescendantOf(focus, this);
        m_seenFocus = focus;
        m_selectionLabel->setBackgroundColor(skin->getColor(EGDC_HIGH_LIGHT));
        m_selectionLabel->setDrawBackground(m_focusInside);
        m_selectionLabel->setOverrideColor(skin->getColor(m_focusInside ? EGDC_HIGH_LIGHT_TEXT : EGDC_BUTTON_TEXT));
    }
    if (skin)
        skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, true, m_absoluteRect,
                               &m_absoluteClippingRect);
    IGUIElement::draw();
}

void CGUIComboBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addEnum("HTextAlign", m_hAlign, GUIAlignmentNames);
    out->addEnum("VTextAlign", m_vAlign, GUIAlignmentNames);
    out->addInt("Selected", m_selected);
    out->addInt("ItemCount", static_cast<std::int32_t>(m_items.size()));
    // deserializeAttributes() must build the same keys. The index goes in as one byte, so entry 65
    // is stored under "ItemAText".
    for (std::size_t i = 0; i < m_items.size(); ++i)
        out->addString((attributes::indexedKey("Item", static_cast<std::int32_t>(i)) + "Text").c_str(),
                       m_items[i].c_str());
}

void CGUIComboBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    setTextAlignment(attributes::readEnum(*in, "HTextAlign", GUIAlignmentNames, EGUIA_COUNT, m_hAlign),
                     attributes::readEnum(*in, "VTextAlign", GUIAlignmentNames, EGUIA_COUNT, m_vAlign));
    // The old entries go first, or those from the file would be added behind them.
    clear();
    // A count below 0 or above MaxFileItems reads as 0 and leaves the combo box empty.
    const std::int32_t count = attributes::readBounded(*in, "ItemCount", MaxFileItems);
    for (std::int32_t i = 0; i < count; ++i)
        addItem(in->getStringW((attributes::indexedKey("Item", i) + "Text").c_str()).c_str());
    // Comes after the entries because setSelected() refuses an index that has none yet. addItem()
    // has chosen entry 0 by then, so with three entries a stored 2 replaces it and a stored 7
    // leaves it.
    setSelected(in->getInt("Selected"));
}

}  // namespace kelvor::gui
