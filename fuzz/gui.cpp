// GUI description files: loaded into the environment, drawn for a few frames while the player's input goes to the
// widgets, saved, loaded again and drawn again. The menus' text is drawn in a TrueType font, as the game's is; the
// same input is also read as a bitmap font's description, as the environment opens a font file. Between the frames
// each widget that the file made is used through its own interface, as a program fills and changes what a file laid
// out, with the values that the file gave it; its text is measured and drawn in every font; and the player's input
// reaches the parts of widgets that a press on their centre misses: headers, title bars, items and buttons.
#include "DataFolder.h"
#include "Descriptions.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/gui/IGUIElementFactory.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/scene/CTextSceneNode.h"
#include "kelvor/gui/widgets/CGUIInOutFader.h"
#include "kelvor/gui/widgets/windows/CGUIMessageBox.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/scene/mesh/GeometryCreator.h"
#include "kelvor/scene/mesh/SAnimatedMesh.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/texture/CTextureManager.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace kelvor;

namespace {

/// A TrueType font of the system, in the data folder.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using namespace kelvor::gui;
using ElementPtr = boost::intrusive_ptr<IGUIElement>;

void drawFrame(IDevice& engine) {
    descriptions::drawFrames(engine, 1);
}

/// The most elements that one input uses: a file may hold thousands.
constexpr std::size_t kMostElementsUsed = 40;

/// What a file gave an element, from which the calls on it take their values.
struct Given {
    std::wstring text;
    std::int32_t id;
    /// 1 to 4, from the text's length and the id.
    std::uint32_t small;
    /// 25 to 100.
    std::uint32_t size() const { return small * 25; }
};

Given givenBy(const IGUIElement& element) {
    const std::wstring text = element.getText();
    const auto id = element.getID();
    return {text.empty() ? L"text" : text, id,
            static_cast<std::uint32_t>(text.size() + static_cast<std::uint32_t>(id)) % 4 + 1};
}

/// Takes what the widgets report and leaves it to them, as the game's receiver does with what it has no use for.
struct Receiver final : IEventReceiver {
    bool onEvent(const SEvent&) override { return false; }
};

void click(IDevice& engine, core::position2di at, E_MOUSE_EVENT_KIND press = EMEK_LEFT_PRESSED,
           core::position2di to = {}) {
    const auto send = [&](E_MOUSE_EVENT_KIND kind, core::position2di where) {
        engine.postEventFromUser(SEvent(SEvent::SMouseInput{0, where.x, where.y, 0, kind}));
    };
    const core::position2di end{at.x + to.x, at.y + to.y};
    send(EMEK_MOVED, at);
    send(press, at);
    send(EMEK_MOVED, end);
    send(static_cast<E_MOUSE_EVENT_KIND>(press + EMEK_LEFT_RELEASED), end);  // Each button's release.
}

void key(IDevice& engine, std::uint32_t code, wchar_t character = 0, bool shift = false, bool control = false) {
    for (const bool down : {true, false})
        engine.postEventFromUser(SEvent(SEvent::SKeyInput{character, code, down, shift, control}));
}

/// Measures and draws an element's text in a font, as wide and as UTF-8 text; with a border too, which each glyph
/// of the font is rendered again for.
void useFont(IGUIFont& font, const std::wstring& text, const core::recti& area, bool bordered = false) {
    const std::string narrow = core::stringw2stringc(text);
    (void)font.getDimension(text.c_str());
    (void)font.getDimension(narrow.c_str());
    (void)font.getCharacterFromPos(text.c_str(), area.getWidth() / 2);
    (void)font.getKerningWidth(text.c_str(), text.size() > 1 ? text.c_str() + 1 : nullptr);
    (void)font.getKerningHeight();
    font.draw(text.c_str(), area, {255, 255, 255, 255}, true, true, &area);
    font.draw(narrow.c_str(), area, {255, 255, 0, 255}, false, false, nullptr);
    if (font.getType() == EGFT_BITMAP) {
        auto& bitmap = static_cast<IGUIFontBitmap&>(font);
        (void)bitmap.getSpriteNoFromChar(text.c_str());
    }
    if (auto* trueType = dynamic_cast<IGUITTFont*>(&font)) {
        (void)trueType->getHeight(text.c_str());
        (void)trueType->getHeight(narrow.c_str());
        (void)trueType->getCharacterFromPos(narrow.c_str(), area.getWidth() / 2);
        if (bordered) {
            trueType->setBorder(1, {255, 0, 0, 0});
            trueType->draw(text.c_str(), area, {255, 255, 255, 255}, false, true, &area);
            trueType->setBorder(0, {0, 0, 0, 0});
        }
    }
}

void useTable(IGUITable& table, const Given& given) {
    table.addColumn(given.text.c_str());
    table.addColumn(L"Level", 0);
    table.addRow(0);
    const std::uint32_t last = table.addRow(static_cast<std::uint32_t>(table.getRowCount()));
    const auto columns = static_cast<std::uint32_t>(table.getColumnCount());
    for (std::uint32_t column = 0; column < columns; ++column) {
        table.setCellText(0, column, given.text.c_str());
        table.setCellText(last, column, (given.text + L" and more words than a cell holds").c_str(), {255, 9, 9, 9});
    }
    table.setCellColor(0, 0, {255, 200, 0, 0});
    table.setCellData(0, 0, &table);
    (void)table.getCellText(last, 0);
    (void)table.getCellData(0, 0);
    table.setColumnWidth(0, given.size());
    table.setResizableColumns(true);
    table.setSelectableColumn(true);
    table.setDrawFlags(static_cast<std::int32_t>(given.small * 5));
    for (int mode = EGCO_NONE; mode <= EGCO_COUNT; ++mode) {
        table.setColumnOrdering(0, static_cast<EGUI_COLUMN_ORDERING>(mode));
        table.setActiveColumn(0, true);
    }
    table.orderRows(0, EGOM_ASCENDING);
    table.orderRows(0, EGOM_DESCENDING);
    table.orderRows();
    std::int32_t row = -1, column = -1;
    const core::recti& area = table.getAbsolutePosition();
    table.getRowColumn(static_cast<std::uint32_t>(area.x0 + 3), static_cast<std::uint32_t>(area.getCenter().y), row,
                       column);
    table.swapRows(0, last);
    table.removeRow(0);
    table.removeColumn(columns - 1);
    if (given.id % 2 != 0) table.clearRows();
    if (given.id % 3 == 1) table.clear();
}

void useEditBox(IGUIEditBox& box, const Given& given, IGUIFont* font) {
    box.setMultiLine(given.small & 1);
    box.setWordWrap(given.small & 2);
    box.setAutoScroll(given.small != 3);
    box.setText((given.text + L"\r\nA second line, long enough to be wrapped twice over\rand a third").c_str());
    box.setTextAlignment(static_cast<EGUI_ALIGNMENT>(given.small % EGUIA_COUNT),
                         static_cast<EGUI_ALIGNMENT>((given.small + 1) % EGUIA_COUNT));
    (void)box.getTextDimension();
    if (given.small == 4) box.setOverrideFont(font);
    if (given.small == 1) box.setPasswordBox(true, L'#');
    box.setMax(given.small == 2 ? 12 : 0);
}

void useListBox(IGUIListBox& list, const Given& given, IGUISpriteBank* sprites) {
    list.setSpriteBank(sprites);
    list.addItem(given.text.c_str(), 0);
    list.insertItem(0, L"first", 1);
    list.setItem(1, given.text.c_str(), 2);
    list.swapItems(0, list.getItemCount() - 1);
    list.setItemOverrideColor(0, {255, 10, 200, 10});
    list.setItemOverrideColor(1, EGUI_LBC_ICON_HIGHLIGHT, {255, 10, 10, 200});
    for (int kind = 0; kind < EGUI_LBC_COUNT; ++kind) {
        const auto which = static_cast<EGUI_LISTBOX_COLOR>(kind);
        if (list.hasItemOverrideColor(1, which)) (void)list.getItemOverrideColor(1, which);
        (void)list.getItemDefaultColor(which);
    }
    list.clearItemOverrideColor(0, EGUI_LBC_TEXT);
    list.setSelected(static_cast<std::int32_t>(list.getItemCount()) - 1);
    (void)list.getListItem(0);
    (void)list.getIcon(1);
    list.removeItem(0);
    if (given.small == 1) list.clearItemOverrideColor(0);
}

void useContextMenu(IGUIContextMenu& menu, const Given& given) {
    const std::uint32_t first = menu.addItem(given.text.c_str(), given.id, true, true, true);
    menu.addSeparator();
    menu.addItem(L"Disabled", 3, false, false, false);
    if (IGUIContextMenu* sub = menu.getSubMenu(first)) {
        sub->addItem(L"Inside", 4, true, given.small > 2, false);
        sub->addItem(given.text.c_str(), 5);
    }
    menu.setItemText(first, (given.text + L"!").c_str());
    menu.setItemChecked(first, !menu.isItemChecked(first));
    menu.setItemEnabled(first + 2, !menu.isItemEnabled(first + 2));
    menu.setItemCommandId(first, menu.getItemCommandId(first) ^ 1);
    (void)menu.getItemText(first);
    if (given.small == 4) menu.removeItem(0);
}

void useTabControl(IGUITabControl& tabs, const Given& given) {
    // Enough tabs that their captions need the scroll buttons.
    for (std::uint32_t i = 0; i < 3 * given.small; ++i) tabs.addTab(given.text.c_str(), static_cast<std::int32_t>(i));
    tabs.setTabExtraWidth(static_cast<std::int32_t>(given.size()));
    tabs.setTabHeight(static_cast<std::int32_t>(given.small * 8));
    tabs.setTabVerticalAlignment(given.small % 2 ? EGUIA_LOWERRIGHT : EGUIA_UPPERLEFT);
    tabs.setActiveTab(tabs.getTabCount() - 1);
    if (IGUITab* tab = tabs.getTab(1)) {
        tab->setDrawBackground(true);
        tab->setBackgroundColor({255, 40, 40, 40});
        tab->setTextColor({255, 200, 200, 0});
        if (given.small > 1) tab->remove();
    }
}

void useElement(IDevice& engine, IGUIElement& element) {
    IGUIEnvironment& gui = *engine.getGUIEnvironment();
    IGUISkin* skin = gui.getSkin();
    const Given given = givenBy(element);
    element.setToolTipText(given.text.c_str());
    switch (element.getType()) {
    case EGUIET_TABLE: useTable(static_cast<IGUITable&>(element), given); break;
    case EGUIET_EDIT_BOX: useEditBox(static_cast<IGUIEditBox&>(element), given, gui.getBuiltInFont()); break;
    case EGUIET_LIST_BOX:
        useListBox(static_cast<IGUIListBox&>(element), given, skin ? skin->getSpriteBank() : nullptr);
        break;
    case EGUIET_CONTEXT_MENU:
    case EGUIET_MENU: useContextMenu(static_cast<IGUIContextMenu&>(element), given); break;
    case EGUIET_TAB_CONTROL: useTabControl(static_cast<IGUITabControl&>(element), given); break;
    case EGUIET_COMBO_BOX: {
        auto& combo = static_cast<IGUIComboBox&>(element);
        combo.addItem(given.text.c_str());
        combo.addItem(L"second");
        combo.setSelected(static_cast<std::int32_t>(combo.getItemCount()) - 1);
        combo.setTextAlignment(static_cast<EGUI_ALIGNMENT>(given.small % EGUIA_COUNT), EGUIA_CENTER);
        (void)combo.getItem(0);
        if (given.small > 2) combo.removeItem(0);
        break;
    }
    case EGUIET_IN_OUT_FADER: {
        auto& fader = static_cast<IGUIInOutFader&>(element);
        fader.setColor({255, 0, 0, 0}, {0, 255, 255, 255});
        if (given.small % 2)
            fader.fadeIn(given.size() * 4);
        else
            fader.fadeOut(given.size() * 4);
        (void)fader.isReady();
        (void)fader.getColor();
        break;
    }
    case EGUIET_SPIN_BOX: {
        auto& spin = static_cast<IGUISpinBox&>(element);
        spin.setRange(-static_cast<float>(given.small), static_cast<float>(given.size()));
        spin.setStepSize(0.25f * static_cast<float>(given.small));
        spin.setDecimalPlaces(static_cast<std::int32_t>(given.small) - 2);
        spin.setValue(static_cast<float>(given.id));
        spin.verifyValueRange();
        (void)spin.getEditBox();
        break;
    }
    case EGUIET_SCROLL_BAR: {
        auto& bar = static_cast<IGUIScrollBar&>(element);
        bar.setMax(static_cast<std::int32_t>(given.size()));
        bar.setSmallStep(static_cast<std::int32_t>(given.small));
        bar.setLargeStep(static_cast<std::int32_t>(given.small * 10));
        bar.setPos(given.id);
        break;
    }
    case EGUIET_STATIC_TEXT: {
        auto& text = static_cast<IGUIStaticText&>(element);
        text.setWordWrap(given.small > 1);
        text.setOverrideFont(given.small == 3 ? gui.getBuiltInFont() : nullptr);
        text.setTextAlignment(static_cast<EGUI_ALIGNMENT>(given.small % EGUIA_COUNT), EGUIA_LOWERRIGHT);
        text.setText((given.text + L" - and a second-line\r\nthat-is-one-long-word-over-many-widths").c_str());
        (void)text.getTextWidth();
        (void)text.getTextHeight();
        break;
    }
    case EGUIET_BUTTON: {
        auto& button = static_cast<IGUIButton&>(element);
        button.setIsPushButton(given.small % 2 == 0);
        button.setPressed(given.small > 2);
        // Pictures from the data folder, the pressed one a part of the other.
        if (given.small != 1) {
            const GUITexturePtr picture = engine.getVideoDriver()->getTextureManager()->getTexture("font.png");
            button.setImage(picture);
            if (given.small == 4) button.setPressedImage(picture, {0, 0, 8, 8});
        }
        if (skin) {
            button.setSpriteBank(skin->getSpriteBank());
            button.setSprite(EGBS_BUTTON_DOWN, static_cast<std::int32_t>(skin->getIcon(EGDI_CHECK_BOX_CHECKED)));
            button.setSprite(EGBS_BUTTON_UP, static_cast<std::int32_t>(given.small) - 2);
        }
        break;
    }
    case EGUIET_CHECK_BOX: static_cast<IGUICheckBox&>(element).setChecked(given.small % 2); break;
    case EGUIET_TOOL_BAR:
        static_cast<IGUIToolBar&>(element).addButton(given.id, given.text.c_str(), L"tip", nullptr, nullptr,
                                                     given.small > 2);
        break;
    case EGUIET_IMAGE: {
        auto& image = static_cast<IGUIImage&>(element);
        image.setImage(engine.getVideoDriver()->getTextureManager()->getTexture("font.png"));
        image.setColor({255, 128, 128, 255});
        image.setScaleImage(given.small > 2);
        image.setUseAlphaChannel(given.small % 2);
        break;
    }
    case EGUIET_MESH_VIEWER: {
        auto& viewer = static_cast<IGUIMeshViewer&>(element);
        const auto cube = scene::createCubeMesh(0, engine.getVideoDriver(), static_cast<float>(given.small));
        viewer.setMesh(makeRef<scene::SAnimatedMesh>(cube).get());
        viewer.setMaterial(nullptr);
        break;
    }
    default: break;
    }
}

/// The element's own parts that the player presses beside its centre: a header or a title bar, its buttons at the
/// upper right, a column's border to drag, the items of a list or a menu one row after another.
void pressAround(IDevice& engine, const IGUIElement& element) {
    const core::recti area = element.getAbsolutePosition();
    const core::position2di centre = area.getCenter();
    click(engine, {area.x0 + 4, area.y0 + 4}, EMEK_LEFT_PRESSED, {12, 6});
    click(engine, {area.x1 - 8, area.y0 + 8});
    click(engine, {area.x1 - 4, area.y1 - 4});
    click(engine, {area.x0 + 2, area.y1 - 4});
    click(engine, {area.x0 + area.getWidth() / 3, area.y0 + 2}, EMEK_LEFT_PRESSED, {20, 0});
    click(engine, centre, EMEK_MIDDLE_PRESSED);
    // A pointer that moves down a list or a menu without a press, and presses an item on the way.
    for (std::int32_t y = area.y0 + 2; y < area.y1 && y < area.y0 + 120; y += 9) {
        engine.postEventFromUser(SEvent(SEvent::SMouseInput{0, centre.x, y, 0, EMEK_MOVED}));
        if ((y - area.y0) % 27 == 2) click(engine, {centre.x, y});
    }
    click(engine, {area.x1 + 3, area.y1 + 3});  // Beside it, as beside a modal window.
}

/// The keys that a focused widget takes beyond those that every widget gets: the clipboard's, selecting to either
/// end, moving between lines, answering a message box.
void typeInto(IDevice& engine, IGUIElement& element) {
    engine.getGUIEnvironment()->setFocus(&element);
    const bool text = element.getType() == EGUIET_EDIT_BOX;
    key(engine, 'A', L'a', false, true);
    if (text) drawFrame(engine);  // With all of its text selected.
    key(engine, 'C', L'c', false, true);
    key(engine, EKC_END, 0, true, true);
    key(engine, EKC_HOME, 0, true, true);
    key(engine, EKC_RIGHT, 0, true);
    if (text) drawFrame(engine);  // With part of it selected.
    key(engine, 'X', L'x', false, true);
    key(engine, 'V', L'v', false, true);
    key(engine, EKC_END, 0, false, true);
    key(engine, EKC_HOME, 0, false, true);
    key(engine, EKC_RETURN, L'\r');
    key(engine, EKC_UP, 0, true);
    key(engine, EKC_DOWN, 0, true);
    key(engine, EKC_UP, 0);
    key(engine, EKC_RIGHT, 0, true);
    key(engine, 'W', L'w');
    key(engine, EKC_SPACE, L' ');
    key(engine, EKC_RETURN, L'\r');
    key(engine, 'Y', L'y');
    key(engine, 'N', L'n');
    key(engine, EKC_ESCAPE, 0);
}

/// Everything that the environment offers beside loading a file: fonts, sprite banks and lookups, a modal window
/// and a message box of every button, loading and saving by name.
void useEnvironment(IDevice& engine, Receiver& receiver, const std::vector<ElementPtr>& elements) {
    IGUIEnvironment& gui = *engine.getGUIEnvironment();
    gui.setUserEventReceiver(&receiver);
    for (const ElementPtr& element : elements) {
        (void)gui.getElementById(element->getID());
        (void)gui.getElementByName(element->getName());
    }
    (void)gui.getSpriteBank("no-bank");
    for (std::uint32_t i = 0; i < gui.getRegisteredGUIElementFactoryCount(); ++i) {
        IGUIElementFactory* factory = gui.getGUIElementFactory(i);
        for (std::int32_t kind = 0; factory && kind <= factory->getCreatableGUIElementTypeCount(); ++kind)
            (void)factory->getCreateableGUIElementTypeName(kind);
    }
    (void)gui.getDefaultGUIElementFactory();

    // The skin's settings changed as a program changes them, then every kind of skin in turn.
    if (IGUISkin* skin = gui.getSkin()) {
        const std::uint32_t shift = elements.empty() ? 0 : givenBy(*elements.front()).small;
        skin->setColor(static_cast<EGUI_DEFAULT_COLOR>(shift % EGDC_COUNT), {255, 90, 20, 20});
        skin->setSize(static_cast<EGUI_DEFAULT_SIZE>(shift % EGDS_COUNT), static_cast<std::int32_t>(shift * 7));
        skin->setDefaultText(static_cast<EGUI_DEFAULT_TEXT>(shift % EGDT_COUNT), L"Fine");
        skin->setIcon(static_cast<EGUI_DEFAULT_ICON>(shift % EGDI_COUNT), shift);
    }
    const boost::intrusive_ptr<IGUISkin> kept(gui.getSkin());
    for (int type = 0; type < EGST_COUNT; ++type) {
        IGUISkin* skin = gui.createSkin(static_cast<EGUI_SKIN_TYPE>(type));
        if (kept) skin->setFont(kept->getFont());
        gui.setSkin(skin);
        skin->drop();
        drawFrame(engine);
    }
    gui.setSkin(kept.get());

    // Another size of the menus' font, opened from a file and let go; a file that is no GUI file, and one missing.
    {
        const boost::intrusive_ptr<io::IReadFile> file = engine.getFileSystem()->createAndOpenFile("menu.ttf");
        if (IGUIFont* font = gui.getTTFont(file.get(), 9)) {
            if (!elements.empty()) useFont(*font, givenBy(*elements.back()).text, {0, 0, 80, 20}, true);
        }
        (void)gui.removeTTFont(file.get(), 9);
        (void)gui.removeTTFontFace(file.get());
        (void)gui.getTTFont("menu.ttf", 10);
        (void)gui.removeTTFont("menu.ttf", 10);
        (void)gui.removeTTFontFace("menu.ttf");
    }
    (void)gui.loadGUI("font.png");
    (void)gui.loadGUI("missing.xml");
    // Fonts that cannot be: an image whose corners frame nothing, one too narrow for its markers, a missing file.
    for (const char* name : {"font.png", "narrow.png", "missing-font.xml"}) (void)gui.getFont(name);
    // The first element that the file made, saved by name and loaded again into a window.
    if (!elements.empty() && gui.saveGUI("saved.xml", elements.front().get())) {
        IGUIElement* holder = gui.addWindow({0, 0, 120, 90}, false, L"again");
        (void)gui.loadGUI("saved.xml", holder);
        drawFrame(engine);
        holder->remove();
    }

    // A text in the scene, drawn in the menus' font where a camera sees it.
    if (IGUISkin* skin = gui.getSkin(); skin && !elements.empty()) {
        scene::CSceneManager& scenes = *engine.getSceneManager();
        scene::ISceneNode* camera = scenes.addSceneNode("camera");
        const auto text =
            makeRef<CTextSceneNode>(-1, skin->getFont(), scenes.getSceneCollisionManager(), core::vector3df(0, 0, 30),
                                    givenBy(*elements.front()).text.c_str(), video::SColor(255, 255, 255, 255));
        scenes.getRootSceneNode()->addChild(text.get());
        text->setTextColor({255, 0, 255, 0});
        drawFrame(engine);
        text->remove();
        if (camera) camera->remove();
    }

    IGUIElement* window = gui.addWindow({20, 20, 200, 160}, true, L"modal");
    const std::wstring caption = elements.empty() ? L"" : givenBy(*elements.front()).text;
    const auto flags = elements.empty() ? 0 : static_cast<std::int32_t>(elements.front()->getID() & 15);
    IGUIElement* box = gui.addMessageBox(caption.c_str(), L"A question\nover two lines", true,
                                         flags != 0 ? flags : EMBF_OK | EMBF_CANCEL | EMBF_YES | EMBF_NO, nullptr, 1);
    drawFrame(engine);
    if (box) {
        const ElementPtr held(box);
        pressAround(engine, *box);
        typeInto(engine, *box);
    }
    if (window) {
        const ElementPtr held(window);
        click(engine, {5, 5});  // Beside the modal window: its outline blinks.
        drawFrame(engine);
        pressAround(engine, *window);
        window->remove();
    }
}

struct GuiFiles {
    bool load(IDevice& engine, io::CMemoryReadFile& file) {
        gui::IGUIEnvironment& gui = *engine.getGUIEnvironment();
        if (gui::IGUIFont* font = gui.getTTFont("menu.ttf", 12)) gui.getSkin()->setFont(font);
        m_inputFont = gui.getFont("fuzz-font.xml");
        return gui.loadGUI(&file, nullptr);
    }
    void save(IDevice& engine, io::CMemoryWriteFile& file) const {
        engine.getGUIEnvironment()->saveGUI(&file, nullptr);
    }
    void clear(IDevice& engine) const { engine.getGUIEnvironment()->clear(); }

    /// Between the frames: the widgets used, pressed beside their centres and typed into, the environment used.
    void use(IDevice& engine) const {
        IGUIEnvironment& gui = *engine.getGUIEnvironment();
        Receiver receiver;
        std::vector<ElementPtr> elements;
        std::vector<IGUIElement*> pending = {gui.getRootGUIElement()};
        while (!pending.empty() && elements.size() < kMostElementsUsed) {
            IGUIElement* element = pending.back();
            pending.pop_back();
            if (element != gui.getRootGUIElement()) elements.emplace_back(element);
            for (IGUIElement* child : element->getChildren()) pending.push_back(child);
        }
        // The input read as a bitmap font is one of them when it was one: a file that is none is read again each
        // time it is asked for.
        std::vector<IGUIFont*> fonts = {gui.getBuiltInFont(), gui.getFont("font.xml"), gui.getFont("framed.png"),
                                        m_inputFont};
        if (IGUISkin* skin = gui.getSkin()) fonts.push_back(skin->getFont());
        for (const ElementPtr& element : elements) {
            // An element that an earlier one's use took out of the tree is left alone.
            if (!element->getParent()) continue;
            useElement(engine, *element);
            for (IGUIFont* font : fonts)
                if (font) useFont(*font, givenBy(*element).text, element->getAbsolutePosition());
        }
        drawFrame(engine);
        for (const ElementPtr& element : elements) {
            if (!element->getParent()) continue;
            pressAround(engine, *element);
            if (element->getParent()) typeInto(engine, *element);
        }
        // Long enough over one element for its tool tip to open.
        if (!elements.empty()) {
            const core::position2di at = elements.back()->getAbsolutePosition().getCenter();
            engine.postEventFromUser(SEvent(SEvent::SMouseInput{0, at.x, at.y, 0, EMEK_MOVED}));
            for (int frame = 0; frame < 40; ++frame) drawFrame(engine);
        }
        useEnvironment(engine, receiver, elements);
        gui.setUserEventReceiver(nullptr);
    }

    /// Held by the environment's cache.
    IGUIFont* m_inputFont = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code ignored;
    std::filesystem::copy_file(kFontFile, fuzzDataFolder() + "menu.ttf", ignored);
    // The texture that a bitmap font's description may name.
    video::CImage glyphs(video::E_PIXEL_FORMAT::R8G8B8A8, {16, 16});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) glyphs.setPixel(x, y, video::SColor((x ^ y) & 1 ? 255 : 0, 255, 255, 255));
    }
    io::CMemoryWriteFile png;
    if (video::createImageWriterPNG()->writeImage(&png, &glyphs, 0)) {
        writeDataFile("font.png", reinterpret_cast<const uint8_t*>(png.getBuffer()),
                      static_cast<size_t>(png.getBufferSize()));
    }
    // A font drawn in an image, its glyphs framed by the corner colours of its first three pixels: two glyphs, the
    // second a pixel lower. And an image too narrow to hold the three.
    video::CImage framed(video::E_PIXEL_FORMAT::R8G8B8A8, {24, 12});
    const video::SColor upperLeft(255, 255, 0, 0), lowerRight(255, 0, 0, 255), background(255, 0, 0, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
            framed.setPixel(x, y, (x + y) % 3 ? background : video::SColor(255, 255, 255, 255));
    framed.setPixel(0, 0, upperLeft);
    framed.setPixel(1, 0, lowerRight);
    framed.setPixel(2, 0, background);
    framed.setPixel(9, 10, lowerRight);
    framed.setPixel(12, 1, upperLeft);
    framed.setPixel(22, 11, lowerRight);
    video::CImage narrow(video::E_PIXEL_FORMAT::R8G8B8A8, {2, 2});
    for (const auto& [image, name] : {std::pair{&framed, "framed.png"}, std::pair{&narrow, "narrow.png"}}) {
        io::CMemoryWriteFile written;
        if (video::createImageWriterPNG()->writeImage(&written, image, 0)) {
            writeDataFile(name, reinterpret_cast<const uint8_t*>(written.getBuffer()),
                          static_cast<size_t>(written.getBufferSize()));
        }
    }
    // A bitmap font on that texture, which every input's text is also measured and drawn in.
    constexpr std::string_view kBitmapFont =
        "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n"
        "<Texture index=\"0\" filename=\"font.png\" hasAlpha=\"true\" />\n"
        "<c c=\"A\" r=\"0, 0, 8, 8\" u=\"1\" o=\"2\" i=\"0\" />\n<c c=\"e\" r=\"8, 0, 16, 8\" />\n"
        "<c c=\"t\" r=\"0, 8, 6, 16\" u=\"-1\" />\n<c c=\" \" r=\"8, 8, 12, 16\" i=\"3\" />\n</font>\n";
    writeDataFile("font.xml", reinterpret_cast<const uint8_t*>(kBitmapFont.data()), kBitmapFont.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeDataFile("fuzz-font.xml", data, size);
    return descriptions::loadDrawSaveAndLoadAgain(data, size, "fuzz.xml", GuiFiles{});
}
