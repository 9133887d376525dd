// GUI files: a tree of elements as wide XML, each element's attribute block followed by its children.

#include "kelvor/gui/CGUIEnvironment.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/font/CGUITTFont.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/CXMLAttributesReader.h"
#include "kelvor/io/CXMLAttributesWriter.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IVuvARUReader.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/io/IXMLWriter.h"
#include "kelvor/io/XmlReading.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/texture/TextureBudget.h"

namespace kelvor::gui {

namespace {

// Writer and reader share these names, so changing one makes files saved earlier unreadable.
constexpr const wchar_t* KELVOR_XML_FORMAT_GUI_ENV = L"kelvor_gui";
constexpr const wchar_t* KELVOR_XML_FORMAT_GUI_ELEMENT = L"element";
constexpr const wchar_t* KELVOR_XML_FORMAT_GUI_ELEMENT_ATTR_TYPE = L"type";
constexpr const wchar_t* AttributesTag = L"attributes";

using io::isNamed;
using io::narrow;
using io::skipElement;
using io::widen;

}  // namespace

bool CGUIEnvironment::saveGUI(const char* fileName, IGUIElement* start) {
    if (!m_fileSystem) return false;
    const boost::intrusive_ptr<io::IWriteFile> file = m_fileSystem->createAndWriteFile(fileName, false);
    return file && saveGUI(file.get(), start);
}

// A null `start` saves the whole environment. The result is true only when every byte was accepted
// by `file`.
bool CGUIEnvironment::saveGUI(io::IWriteFile* file, IGUIElement* start) {
    if (!file || !m_fileSystem) return false;
    // The writer reports no failure, so the document is made in memory and then written in one checked piece.
    const auto memory = makeRef<io::CMemoryWriteFile>();
    const boost::intrusive_ptr<io::IXMLWriter> writer = m_fileSystem->createXMLWriter(memory.get());
    if (!writer) return false;
    writer->writeXMLHeader();
    writeGUIElement(writer.get(), start ? start : this);
    const std::int32_t size = memory->getBufferSize();
    // A short write counts as failure: if 5000 bytes are offered and 3000 accepted, the result is
    // false. The size must be taken after writeGUIElement, when the buffer is complete.
    const bool written = file->write(memory->getBuffer(), size) == size;
    file->flush();
    if (!written) os::Printer::log("Could not write the whole GUI file", file->getFileName(), ELL_ERROR);
    return written;
}

void CGUIEnvironment::writeGUIElement(io::IXMLWriter* writer, IGUIElement* element) {
    if (!writer || !element || !m_fileSystem) return;
    const boost::intrusive_ptr<io::IAttributes> attributes = m_fileSystem->createEmptyAttributes(nullptr);
    element->serializeAttributes(attributes.get());

    // An element without attributes gets no tag of its own, but its children are still written, so
    // they appear one level higher in the file. The environment is such a case when it has no
    // skin.
    const bool tagged = attributes->getAttributeCount() != 0;
    const wchar_t* tag = element == this ? KELVOR_XML_FORMAT_GUI_ENV : KELVOR_XML_FORMAT_GUI_ELEMENT;
    if (tagged) {
        if (element == this) {
            writer->writeElement(tag, false);
        } else {
            // Kept in a local variable so that the pointer from c_str stays valid during the call.
            const std::wstring type = widen(element->getTypeName());
            writer->writeElement(tag, false, KELVOR_XML_FORMAT_GUI_ELEMENT_ATTR_TYPE, type.c_str());
        }
        writer->writeLineBreak();
        writer->writeLineBreak();
        io::CXMLAttributesWriter(writer, false).write(attributes.get());
        writer->writeLineBreak();
    }
    // Sub-elements are left out because they are parts of their widget; writing them would make a
    // load create them in addition to the widget's own.
    for (IGUIElement* child : element->getChildren())
        if (!child->isSubElement()) writeGUIElement(writer, child);
    if (tagged) {
        writer->writeClosingTag(tag);
        writer->writeLineBreak();
        writer->writeLineBreak();
    }
}

bool CGUIEnvironment::loadGUI(const char* fileName, IGUIElement* parent) {
    // A missing file system gives a null file too, so both cases share the error path below.
    const boost::intrusive_ptr<io::IReadFile> file = m_fileSystem ? m_fileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file) {
        os::Printer::log("Unable to open gui file", fileName ? fileName : "", ELL_ERROR);
        return false;
    }
    return loadGUI(file.get(), parent);
}

bool CGUIEnvironment::loadGUI(io::IReadFile* file, IGUIElement* parent) {
    if (!file || !m_fileSystem) {
        os::Printer::log("Unable to open GUI file", ELL_ERROR);
        return false;
    }
    const boost::intrusive_ptr<io::IXMLReader> reader = m_fileSystem->createXMLReader(file);
    if (!reader) {
        os::Printer::log("GUI is not a valid XML file", file->getFileName(), ELL_ERROR);
        return false;
    }
    bool sawGUI = false;
    // The textures that the file's elements name hold one scene's worth together, as a scene file's do.
    const video::CScopedTextureBudget budget(video::MaxSceneTextureBytes);
    while (reader->read()) readGUIElement(*reader, parent, 0, sawGUI);
    // A document with neither the environment's tag nor an element is no GUI file, however well formed.
    if (!sawGUI) os::Printer::log("GUI file holds no GUI", file->getFileName(), ELL_ERROR);
    // One recognised tag is enough. Elements of unknown type or nested too deep are logged and
    // skipped, and the load still counts as a success.
    return sawGUI;
}

void CGUIEnvironment::readGUIElement(io::IXMLReader* reader, IGUIElement* parent) {
    // This entry point returns nothing, so the flag is only there to satisfy the inner call.
    // Reading starts at the node on which the reader already stands.
    bool sawGUI = false;
    if (reader) readGUIElement(*reader, parent, 0, sawGUI);
}

void CGUIEnvironment::readGUIElement(io::IXMLReader& reader, IGUIElement* parent, std::int32_t depth, bool& sawGUI) {
    const io::E_XML_NODE_TYPE type = reader.getNodeType();
    if (type == io::XML_NODE_NONE || type == io::XML_NODE_ELEMENT_END || type == io::XML_NODE_UNKNOWN) return;

    IGUIElement* element = nullptr;
    if (type == io::XML_NODE_ELEMENT) {
        // The environment's tag stands for this object only when no parent was given. With a
        // parent, the tag selects no element, so the attribute block directly inside it is not
        // applied.
        if (!parent && isNamed(reader, KELVOR_XML_FORMAT_GUI_ENV)) {
            element = this;
            sawGUI = true;
        } else if (isNamed(reader, KELVOR_XML_FORMAT_GUI_ELEMENT)) {
            sawGUI = true;
            const std::string typeName = narrow(reader.getAttributeValueSafe(KELVOR_XML_FORMAT_GUI_ELEMENT_ATTR_TYPE));
            if (depth >= MaxFileNesting) {
                os::Printer::log("GUI elements nest too deep; skipping", typeName.c_str(), ELL_ERROR);
            } else {
                element = addGUIElement(typeName.c_str(), parent);
                if (!element)
                    os::Printer::log("Could not create GUI element of unknown type", typeName.c_str(), ELL_INFORMATION);
            }
        }
    }
    // Held, since reading its attributes may make the element leave the tree.
    const boost::intrusive_ptr<IGUIElement> held(element != this ? element : nullptr);
    // Runs even when no element was made, because the reader still has to get past the content up
    // to the closing tag. Children found there are then read with a null parent.
    readElementBody(reader, element, depth, sawGUI);
}

bool CGUIEnvironment::readElementBody(io::IXMLReader& reader, IGUIElement* element, std::int32_t depth, bool& sawGUI) {
    while (reader.read()) {
        switch (reader.getNodeType()) {
        case io::XML_NODE_ELEMENT:
            if (isNamed(reader, AttributesTag)) {
                const boost::intrusive_ptr<io::IAttributes> attributes =
                    m_fileSystem->createEmptyAttributes(m_driver.get());
                // The block is read even without an element to receive it, so that the reader
                // moves past it.
                io::CXMLAttributesReader(&reader, true).read(attributes.get());
                if (element) element->deserializeAttributes(attributes.get());
            } else if (isNamed(reader, KELVOR_XML_FORMAT_GUI_ELEMENT) || isNamed(reader, KELVOR_XML_FORMAT_GUI_ENV)) {
                // Allows depths 0 to 63. At depth 62 the child gets 63 and is read; at depth 63 it
                // would get 64 and is skipped. The limit also bounds the recursion, and with it
                // the stack a file can use.
                if (depth + 1 < MaxFileNesting) {
                    // The call reads the child through to its closing tag, so the next such tag
                    // met in this loop belongs to the current element.
                    readGUIElement(reader, element, depth + 1, sawGUI);
                } else {
                    os::Printer::log("GUI elements nest too deep; skipping", narrow(reader.getNodeName()).c_str(),
                                     ELL_ERROR);
                    // Passes over the whole subtree. Otherwise the skipped element's closing tag
                    // would be taken for the current one's and end it early.
                    skipElement(reader);
                }
            } else {
                // The unknown tag is only logged, and the loop reads on into its content, so an
                // element inside it becomes a child of the current one.
                os::Printer::log("Found unknown element in kelvor GUI file", narrow(reader.getNodeName()).c_str(),
                                 ELL_INFORMATION);
            }
            break;
        case io::XML_NODE_ELEMENT_END:
            // Other closing tags, such as those of unknown elements, are ignored and do not end
            // the body.
            if (isNamed(reader, KELVOR_XML_FORMAT_GUI_ELEMENT) || isNamed(reader, KELVOR_XML_FORMAT_GUI_ENV))
                return true;
            break;
        default: break;
        }
    }
    return false;
}

void CGUIEnvironment::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    // With nothing added, writeGUIElement sees an empty block and writes no tag for the
    // environment.
    if (!m_skin) return;
    // The type goes in the same block as the skin's own attributes, because reading must know
    // which skin to create before it can apply the rest.
    out->addEnum("Skin", m_skin->getType(), GUISkinTypeNames);
    m_skin->serializeAttributes(out, options);
}

void CGUIEnvironment::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    if (in->existsAttribute("Skin")) {
        const std::int32_t stored = in->getEnum("Skin", GUISkinTypeNames);
        // The current skin's type is the fallback passed for a stored value that is not usable, or
        // EGST_UNKNOWN when there is no skin.
        const EGUI_SKIN_TYPE type = enumFromIndex(stored, EGST_COUNT, m_skin ? m_skin->getType() : EGST_UNKNOWN);
        // A skin of the right type is kept and only its attributes are overwritten, so pointers to
        // it stay valid.
        if (!m_skin || m_skin->getType() != type) {
            IGUISkin* skin = createSkin(type);
            setSkin(skin);
            // Comes after setSkin, which has taken its own reference by then; dropping first would
            // free the new skin.
            skin->drop();
        }
        // Runs after any replacement, so the stored values land on the skin now in use.
        m_skin->deserializeAttributes(in, options);
    }
    // Done with or without a stored skin: the root's rectangle follows the current render target
    // and is never taken from the file.
    m_desiredRect = m_absoluteRect = renderTargetRect();
}

}  // namespace kelvor::gui
