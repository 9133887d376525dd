#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/math/rect.h"

#include <cstdint>

namespace kelvor {
class IEventReceiver;
class IOSOperator;
class ITimer;
struct SEvent;
namespace io {
class IAttributes;
class IFileSystem;
class IReadFile;
class IWriteFile;
class IXMLWriter;
template <class Char, class Base>
class IVuvARUReader;
using IXMLReader = IVuvARUReader<wchar_t, IReferenceCounted>;
struct SAttributeReadWriteOptions;
}  // namespace io
namespace video {
class ITexture;
class IVideoDriver;
}  // namespace video
}  // namespace kelvor

namespace kelvor::gui {

class IGUIElement;
class IGUIElementFactory;
class IGUIFont;
class IGUISkin;
class IGUISpriteBank;
class CGUIButton;
class CGUICheckBox;
class CGUIColorSelectDialog;
class CGUIComboBox;
class CGUIContextMenu;
class CGUIEditBox;
class CGUIFileOpenDialog;
class CGUIMenu;
class CGUISpinBox;
class CGUITab;
class CGUITabControl;
class CGUITable;
class CGUIToolBar;
class CGUIImage;
class CGUIInOutFader;
class CGUIListBox;
class CGUIMeshViewer;
class CGUIMessageBox;
class CGUIModalScreen;
class CGUIScrollBar;
class CGUIStaticText;
class CGUIWindow;
enum EGUI_SKIN_TYPE : std::int32_t;

/// The root of the widget toolkit: the element tree with its focus and hover, the routing of input into it, the
/// element factories, the skin, and the caches of fonts and sprite banks. Every device owns one. It is declared this
/// low because scene managers hold a reference to it; the toolkit itself implements it.
///
/// The `add` operations put a new element under the parent, or under the root for none, and return it uncounted:
/// the parent keeps it alive. Fonts and sprite banks that the caches hand out are uncounted too.
class IGUIEnvironment : public virtual IReferenceCounted {
public:
    virtual void drawAll() = 0;
    /// False when the focus did not change: it was there already, or the old or new element refused.
    virtual bool setFocus(IGUIElement* element) = 0;
    virtual IGUIElement* getFocus() const = 0;
    virtual bool removeFocus(IGUIElement* element) = 0;
    virtual bool hasFocus(IGUIElement* element) const = 0;
    virtual video::IVideoDriver* getVideoDriver() const = 0;
    /// The clock that the elements read: the driver's, or the environment's own without a driver. Never null.
    virtual ITimer* getTimer() const = 0;
    virtual io::IFileSystem* getFileSystem() const = 0;
    virtual IOSOperator* getOSOperator() const = 0;
    /// Removes every element.
    virtual void clear() = 0;
    /// Offers input to the widgets; true when one consumed it.
    virtual bool postEventFromUser(const SEvent& event) = 0;
    /// Who gets the events that widgets raise. Not owned; may be null.
    virtual void setUserEventReceiver(IEventReceiver* receiver) = 0;
    virtual IGUISkin* getSkin() const = 0;
    virtual void setSkin(IGUISkin* skin) = 0;
    /// A new skin, with one reference for the caller, using the built-in font.
    virtual IGUISkin* createSkin(EGUI_SKIN_TYPE type) = 0;
    virtual IGUIElement* getElementById(std::int32_t id, IGUIElement* start = nullptr) const = 0;
    virtual IGUIElement* getElementByName(const char* name, IGUIElement* start = nullptr) const = 0;

    virtual IGUIFont* getFont(const char* fileName) = 0;
    virtual IGUIFont* getTTFont(const char* fileName, std::uint32_t size) = 0;
    virtual IGUIFont* getTTFont(io::IReadFile* file, std::uint32_t size) = 0;
    virtual bool removeTTFont(const char* fileName, std::uint32_t size) = 0;
    virtual bool removeTTFont(io::IReadFile* file, std::uint32_t size) = 0;
    virtual bool removeTTFontFace(const char* fileName) = 0;
    virtual bool removeTTFontFace(io::IReadFile* file) = 0;
    virtual IGUIFont* getBuiltInFont() const = 0;
    virtual IGUISpriteBank* getSpriteBank(const char* name) const = 0;
    /// Null when the name is taken.
    virtual IGUISpriteBank* addEmptySpriteBank(const char* name) = 0;
    virtual IGUIElement* getRootGUIElement() = 0;

    virtual CGUIButton* addButton(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                  const wchar_t* text = nullptr, const wchar_t* toolTipText = nullptr) = 0;
    virtual CGUIWindow* addWindow(const core::recti& rectangle, bool modal = false, const wchar_t* text = nullptr,
                                  IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    virtual CGUIModalScreen* addModalScreen(IGUIElement* parent) = 0;
    /// Flags are EMESSAGE_BOX_FLAG bits. Null without a skin.
    virtual CGUIMessageBox* addMessageBox(const wchar_t* caption, const wchar_t* text = nullptr, bool modal = true,
                                          std::int32_t flags = 1, IGUIElement* parent = nullptr,
                                          std::int32_t id = -1) = 0;
    virtual CGUIScrollBar* addScrollBar(bool horizontal, const core::recti& rectangle, IGUIElement* parent = nullptr,
                                        std::int32_t id = -1) = 0;
    virtual CGUIImage* addImage(video::ITexture* image, core::position2di position, bool useAlphaChannel = true,
                                IGUIElement* parent = nullptr, std::int32_t id = -1, const wchar_t* text = nullptr) = 0;
    virtual CGUIImage* addImage(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                const wchar_t* text = nullptr) = 0;
    virtual CGUICheckBox* addCheckBox(bool checked, const core::recti& rectangle, IGUIElement* parent = nullptr,
                                      std::int32_t id = -1, const wchar_t* text = nullptr) = 0;
    virtual CGUIListBox* addListBox(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                    bool drawBackground = false) = 0;
    virtual CGUIMeshViewer* addMeshViewer(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                          std::int32_t id = -1, const wchar_t* text = nullptr) = 0;
    virtual CGUIStaticText* addStaticText(const wchar_t* text, const core::recti& rectangle, bool border = false,
                                          bool wordWrap = true, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                          bool fillBackground = false) = 0;
    virtual CGUIInOutFader* addInOutFader(const core::recti* rectangle = nullptr, IGUIElement* parent = nullptr,
                                          std::int32_t id = -1) = 0;
    virtual CGUIFileOpenDialog* addFileOpenDialog(const wchar_t* title = nullptr, bool modal = true,
                                                  IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    virtual CGUIColorSelectDialog* addColorSelectDialog(const wchar_t* title = nullptr, bool modal = true,
                                                        IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    virtual CGUIEditBox* addEditBox(const wchar_t* text, const core::recti& rectangle, bool border = true,
                                    IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    virtual CGUISpinBox* addSpinBox(const wchar_t* text, const core::recti& rectangle, IGUIElement* parent = nullptr,
                                    std::int32_t id = -1) = 0;
    virtual CGUITabControl* addTabControl(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                          bool fillBackground = false, bool border = true, std::int32_t id = -1) = 0;
    /// A tab of number -1, which a tab control places when it takes it.
    virtual CGUITab* addTab(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    /// The menu takes the focus and leaves the tree when it loses it.
    virtual CGUIContextMenu* addContextMenu(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                            std::int32_t id = -1) = 0;
    virtual CGUIMenu* addMenu(IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    virtual CGUIToolBar* addToolBar(IGUIElement* parent = nullptr, std::int32_t id = -1) = 0;
    virtual CGUIComboBox* addComboBox(const core::recti& rectangle, IGUIElement* parent = nullptr,
                                      std::int32_t id = -1) = 0;
    virtual CGUITable* addTable(const core::recti& rectangle, IGUIElement* parent = nullptr, std::int32_t id = -1,
                                bool drawBackground = false) = 0;

    virtual IGUIElementFactory* getDefaultGUIElementFactory() const = 0;
    virtual void registerGUIElementFactory(IGUIElementFactory* factory) = 0;
    virtual std::uint32_t getRegisteredGUIElementFactoryCount() const = 0;
    virtual IGUIElementFactory* getGUIElementFactory(std::uint32_t index) const = 0;
    /// Asks the factories in registration order; null when none makes the type.
    virtual IGUIElement* addGUIElement(const char* typeName, IGUIElement* parent = nullptr) = 0;

    /// False when nothing was written; the reason is logged.
    virtual bool saveGUI(const char* fileName, IGUIElement* start = nullptr) = 0;
    virtual bool saveGUI(io::IWriteFile* file, IGUIElement* start = nullptr) = 0;
    /// False when the file is no GUI file or could not be read; what was read before a fault stays.
    virtual bool loadGUI(const char* fileName, IGUIElement* parent = nullptr) = 0;
    virtual bool loadGUI(io::IReadFile* file, IGUIElement* parent = nullptr) = 0;
    virtual void writeGUIElement(io::IXMLWriter* writer, IGUIElement* element) = 0;
    virtual void readGUIElement(io::IXMLReader* reader, IGUIElement* parent) = 0;
};

}  // namespace kelvor::gui
