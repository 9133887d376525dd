/*
 * Puts widget creation, shared font and sprite bank caches, and the reading and writing of GUI
 * files behind one object that is itself an element. An `add` call with a null parent hangs the
 * new widget directly under this object, and the tree then owns it. Saving walks the children and
 * writes each element's attributes as XML. Loading reads the same shape back and makes each
 * element from its type name with addGUIElement. The skin feeds several of these paths: it gives
 * message boxes their size, may give list boxes their sprite bank, and is what the environment
 * stores as its own attributes.
 */
#pragma once

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIElement.h"
#include "kelvor/os/ITimer.h"

#include <boost/intrusive_ptr.hpp>
#include <string>
#include <vector>

namespace kelvor::gui {

// Declarations are enough here because the class holds these types only through intrusive
// pointers. Code that copies or destroys such a pointer needs the full type, so a source file that
// touches the TrueType caches must include the font headers.
class CGUIStaticText;
class CGUITTFace;
class CGUITTFont;

/// The environment of every device, and the root of its element tree. Its one reference count is shared by both
/// bases. The hovered element (unless it is the root), the focus, the skin, the factories and everything cached are
/// held; the file system and the user receiver are not.
class CGUIEnvironment final : public IGUIEnvironment, public IGUIElement {
public:
    // The file system is kept as a plain pointer, so the caller must keep it alive for as long as
    // the environment uses it.
    CGUIEnvironment(io::IFileSystem* fileSystem, video::IVideoDriver* driver, IOSOperator* osOperator);
    ~CGUIEnvironment() override;

    void drawAll() override;
    bool setFocus(IGUIElement* element) override;
    // Borrowed: no reference is added for the caller, so take one before keeping the pointer past
    // the next focus change.
    IGUIElement* getFocus() const override { return m_focus.get(); }
    bool removeFocus(IGUIElement* element) override;
    // The null test comes first because an empty focus is also null; without it, a null argument
    // would report true whenever nothing has the focus.
    bool hasFocus(IGUIElement* element) const override { return element && element == m_focus.get(); }
    video::IVideoDriver* getVideoDriver() const override { return m_driver.get(); }
    ITimer* getTimer() const override;
    io::IFileSystem* getFileSystem() const override { return m_fileSystem; }
    IOSOperator* getOSOperator() const override { return m_osOperator.get(); }
    void clear() override;
    bool postEventFromUser(const SEvent& event) override;
    // Replaces the previous receiver. Only the address is kept, so pass null before the receiver
    // is destroyed.
    void setUserEventReceiver(IEventReceiver* receiver) override { m_userReceiver = receiver; }
    IGUISkin* getSkin() const override { return m_skin.get(); }
    void setSkin(IGUISkin* skin) override;
    // The caller owns one reference to the result and must drop it after setSkin has taken its
    // own, as deserializeAttributes does.
    IGUISkin* createSkin(EGUI_SKIN_TYPE type) override;
    IGUIElement* getElementById(std::int32_t id, IGUIElement* start) const override;
    IGUIElement* getElementByName(const char* name, IGUIElement* start) const override;

    // The cache holds the reference and the caller borrows it. Null means that the file was not
    // found or could not be loaded.
    IGUIFont* getFont(const char* fileName) override;
    IGUIFont* getTTFont(const char* fileName, std::uint32_t size) override;
    IGUIFont* getTTFont(io::IReadFile* file, std::uint32_t size) override;
    bool removeTTFont(const char* fileName, std::uint32_t size) override;
    bool removeTTFont(io::IReadFile* file, std::uint32_t size) override;
    bool removeTTFontFace(const char* fileName) override;
    bool removeTTFontFace(io::IReadFile* file) override;
    // Null when the embedded font could not be loaded, so callers must test the result, as
    // addListBox does.
    IGUIFont* getBuiltInFont() const override;
    IGUISpriteBank* getSpriteBank(const char* name) const override;
    IGUISpriteBank* addEmptySpriteBank(const char* name) override;
    IGUIElement* getRootGUIElement() override { return this; }

    CGUIButton* addButton(const core::recti& rectangle, IGUIElement* parent, std::int32_t id, const wchar_t* text,
                          const wchar_t* toolTipText) override;
    CGUIWindow* addWindow(const core::recti& rectangle, bool modal, const wchar_t* text, IGUIElement* parent,
                          std::int32_t id) override;
    // Also the first step of every modal window, message box and dialog made here.
    CGUIModalScreen* addModalScreen(IGUIElement* parent) override;
    CGUIMessageBox* addMessageBox(const wchar_t* caption, const wchar_t* text, bool modal, std::int32_t flags,
                                  IGUIElement* parent, std::int32_t id) override;
    CGUIScrollBar* addScrollBar(bool horizontal, const core::recti& rectangle, IGUIElement* parent,
                                std::int32_t id) override;
    CGUIImage* addImage(video::ITexture* image, core::position2di position, bool useAlphaChannel, IGUIElement* parent,
                        std::int32_t id, const wchar_t* text) override;
    CGUIImage* addImage(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                        const wchar_t* text) override;
    CGUICheckBox* addCheckBox(bool checked, const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                              const wchar_t* text) override;
    CGUIListBox* addListBox(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                            bool drawBackground) override;
    CGUIMeshViewer* addMeshViewer(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                                  const wchar_t* text) override;
    CGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title, bool modal, IGUIElement* parent,
                                          std::int32_t id) override;
    CGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title, bool modal, IGUIElement* parent,
                                                std::int32_t id) override;
    CGUIEditBox* addEditBox(const wchar_t* text, const core::recti& rectangle, bool border, IGUIElement* parent,
                            std::int32_t id) override;
    CGUISpinBox* addSpinBox(const wchar_t* text, const core::recti& rectangle, IGUIElement* parent,
                            std::int32_t id) override;
    CGUITabControl* addTabControl(const core::recti& rectangle, IGUIElement* parent, bool fillBackground, bool border,
                                  std::int32_t id) override;
    CGUITab* addTab(const core::recti& rectangle, IGUIElement* parent, std::int32_t id) override;
    CGUIContextMenu* addContextMenu(const core::recti& rectangle, IGUIElement* parent, std::int32_t id) override;
    CGUIMenu* addMenu(IGUIElement* parent, std::int32_t id) override;
    CGUIToolBar* addToolBar(IGUIElement* parent, std::int32_t id) override;
    CGUIComboBox* addComboBox(const core::recti& rectangle, IGUIElement* parent, std::int32_t id) override;
    CGUITable* addTable(const core::recti& rectangle, IGUIElement* parent, std::int32_t id,
                        bool drawBackground) override;
    CGUIInOutFader* addInOutFader(const core::recti* rectangle, IGUIElement* parent, std::int32_t id) override;
    CGUIStaticText* addStaticText(const wchar_t* text, const core::recti& rectangle, bool border, bool wordWrap,
                                  IGUIElement* parent, std::int32_t id, bool fillBackground) override;

    IGUIElementFactory* getDefaultGUIElementFactory() const override;
    void registerGUIElementFactory(IGUIElementFactory* factory) override;
    std::uint32_t getRegisteredGUIElementFactoryCount() const override;
    IGUIElementFactory* getGUIElementFactory(std::uint32_t index) const override;
    IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent) override;

    bool saveGUI(const char* fileName, IGUIElement* start) override;
    bool saveGUI(io::IWriteFile* file, IGUIElement* start) override;
    bool loadGUI(const char* fileName, IGUIElement* parent) override;
    bool loadGUI(io::IReadFile* file, IGUIElement* parent) override;
    void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element) override;
    void readGUIElement(io::IXMLReader* reader, IGUIElement* parent) override;

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    bool onEvent(const SEvent& event) override;
    void OnPostRender(std::uint32_t timeMs) override;

    /// How deep GUI files may nest elements; deeper ones are read as having none.
    static constexpr std::int32_t MaxFileNesting = 64;

    // An entry of the font cache. `name` is the sort key, so changing it in place would break the
    // binary search over the whole array.
    struct SFont {
        std::string name;
        boost::intrusive_ptr<IGUIFont> font;
    };
    // The size stands beside the name because getTTFont and removeTTFont are called with both; the
    // same file at another size is a different font.
    struct STTFont {
        std::string name;
        std::uint32_t size = 0;
        boost::intrusive_ptr<CGUITTFont> font;
        bool operator<(const STTFont& other) const;
    };
    // Has no size, in line with removeTTFontFace, which identifies a face by its key alone.
    struct SFace {
        std::string name;
        boost::intrusive_ptr<CGUITTFace> face;
    };
    struct SSpriteBank {
        std::string name;
        boost::intrusive_ptr<IGUISpriteBank> bank;
    };

private:
    // Puts the embedded font into m_fonts. Until this has succeeded, getBuiltInFont returns null.
    void loadBuiltInFont();
    void updateHoveredElement(core::position2di mousePosition);
    IGUIElement* getNextElement(bool reverse, bool group);
    // Gives the root its rectangle after its attributes are read, and gives a fader its area when
    // the caller passes none.
    core::recti renderTargetRect() const;
    void openToolTip(std::uint32_t timeMs);
    void closeToolTip();
    // True when the closing tag of an element or of the environment was reached, false when the
    // reader ran out first. A null `element` is allowed: the content is still read, but its
    // attributes are applied to nothing.
    bool readElementBody(io::IXMLReader& reader, IGUIElement* element, std::int32_t depth, bool& sawGUI);
    // `depth` is 0 for a top-level element and grows by one with each level. `sawGUI` is only ever
    // set to true here, so one variable can collect the answer over a whole document.
    void readGUIElement(io::IXMLReader& reader, IGUIElement* parent, std::int32_t depth, bool& sawGUI);
    std::string ttfKey(const char* fileName) const;
    bool removeTTFont(const std::string& key, std::uint32_t size);
    bool removeTTFontFace(const std::string& key);
    IGUIFont* getTTFont(const std::string& key, const char* fileName, io::IReadFile* file, std::uint32_t size);

    std::uint32_t m_toolTipLastTime = 0;
    std::uint32_t m_toolTipLaunchTime = 1000;
    boost::intrusive_ptr<CGUIStaticText> m_toolTip;
    std::vector<boost::intrusive_ptr<IGUIElementFactory>> m_factories;
    // Sorted by name as unsigned bytes; add entries through insertSorted only. The built-in font
    // lives here too, under its own reserved name.
    std::vector<SFont> m_fonts;
    std::vector<STTFont> m_ttFonts;
    std::vector<SFace> m_faces;
    // Sorted in the same way as m_fonts and searched by the same helper.
    std::vector<SSpriteBank> m_banks;
    // May be null, so code that uses it directly has to test it first.
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
    /// Without a driver only.
    boost::intrusive_ptr<ITimer> m_ownTimer;
    // A plain pointer, because an intrusive one that pointed at the root would make the
    // environment hold a reference to itself, and its count could never reach zero. The price is
    // that each change must take and drop the reference by hand.
    IGUIElement* m_hovered = nullptr;  ///< Held unless it is the root.
    // Since this is a counted reference, an element that leaves the tree while focused is not
    // freed under the pointer.
    boost::intrusive_ptr<IGUIElement> m_focus;
    core::position2di m_lastHoverPosition;
    boost::intrusive_ptr<IGUISkin> m_skin;
    // When null, saveGUI and loadGUI return false, and getFont can only return what is already
    // cached.
    io::IFileSystem* m_fileSystem;
    IEventReceiver* m_userReceiver = nullptr;
    boost::intrusive_ptr<IOSOperator> m_osOperator;
};

/// Lower-cases "A" to "Z" and keeps every other byte.
std::string lowerCaseKey(const char* name);

}  // namespace kelvor::gui
