// Scene description files: the node tree as wide XML, each node's attribute set followed by its materials,
// animators, user data and children.

#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/CXMLAttributesReader.h"
#include "kelvor/io/CXMLAttributesWriter.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/io/IXMLWriter.h"
#include "kelvor/io/XmlReading.h"
#include "kelvor/os/Printer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNodeAnimator.h"
#include "kelvor/scene/ISceneUserDataSerializer.h"
#include "kelvor/scene/factory/ISceneNodeAnimatorFactory.h"
#include "kelvor/scene/factory/ISceneNodeFactory.h"
#include "kelvor/video/texture/TextureBudget.h"

namespace kelvor::scene {

namespace {

constexpr const wchar_t* SceneTag = L"kelvor_scene";
constexpr const wchar_t* NodeTag = L"node";
constexpr const wchar_t* TypeAttribute = L"type";
constexpr const wchar_t* AttributesTag = L"attributes";
constexpr const wchar_t* MaterialsTag = L"materials";
constexpr const wchar_t* AnimatorsTag = L"animators";
constexpr const wchar_t* UserDataTag = L"userData";

using io::isNamed;
using io::narrow;

/// Reads the elements of one element up to its end: `each` for every "attributes" element, with the set it holds.
template <class Each>
void readAttributeSets(io::IXMLReader& reader, io::IFileSystem& files, video::IVideoDriver* driver,
                       const wchar_t* closing, Each each) {
    // The reader stands on the opening element when this starts. The loop ends at the matching end
    // tag, or at the end of the document if that tag never comes.
    while (reader.read()) {
        if (reader.getNodeType() == io::XML_NODE_ELEMENT && isNamed(reader, AttributesTag)) {
            // Every element gets a fresh set, so no value of one animator or user data block
            // carries over into the next.
            const auto attributes = files.createEmptyAttributes(driver);
            io::CXMLAttributesReader(&reader, true).read(attributes.get());
            each(*attributes);
        } else if (reader.getNodeType() == io::XML_NODE_ELEMENT_END && isNamed(reader, closing)) {
            return;
        }
    }
}

}  // namespace

bool CSceneManager::saveScene(const char* fileName, ISceneUserDataSerializer* userData) {
    // A file that cannot be opened gives null, and the && then returns false without calling the
    // other overload.
    const boost::intrusive_ptr<io::IWriteFile> file = m_fileSystem->createAndWriteFile(fileName, false);
    return file && saveScene(file.get(), userData);
}

bool CSceneManager::saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userData) {
    if (!file) return false;
    // The writer reports no failure, so the document is made in memory and then written in one checked piece.
    const auto memory = makeRef<io::CMemoryWriteFile>();
    const boost::intrusive_ptr<io::IXMLWriter> writer = m_fileSystem->createXMLWriter(memory.get());
    if (!writer) return false;
    writer->writeXMLHeader();
    writeSceneNode(*writer, *m_root, userData);
    const std::int32_t size = memory->getBufferSize();
    // A short write counts as failure: if the document has 5000 bytes and the file takes 4096, the
    // result is false and the error is logged after the flush.
    const bool written = file->write(memory->getBuffer(), size) == size;
    file->flush();
    if (!written) os::Printer::log("Could not write the whole scene file", file->getFileName(), ELL_ERROR);
    return written;
}

// Writes one node and, by recursion, everything below it, so that elements nest in the file as
// nodes do in the tree. A debug object returns before anything is written, which leaves out its
// whole subtree as well.
void CSceneManager::writeSceneNode(io::IXMLWriter& writer, ISceneNode& node, ISceneUserDataSerializer* userData) {
    if (node.isDebugObject()) return;
    // The root is known by its address. It gets the scene tag and no type, because readSceneNode
    // maps that tag to the manager's existing root and asks no factory for it.
    const bool root = &node == m_root.get();
    const wchar_t* tag = root ? SceneTag : NodeTag;
    if (root) {
        writer.writeElement(tag, false);
    } else {
        // The type name is what readSceneNode later hands to the node factories. The wide copy is
        // a named variable so that it outlives the writeElement call that takes its pointer.
        const std::wstring type = io::widen(getSceneNodeTypeName(node.getType()));
        writer.writeElement(tag, false, TypeAttribute, type.c_str());
    }
    writer.writeLineBreak();
    writer.writeLineBreak();

    const boost::intrusive_ptr<io::IAttributes> attributes = m_fileSystem->createEmptyAttributes(m_videoDriver.get());
    node.serializeAttributes(attributes.get());
    if (attributes->getAttributeCount() != 0) {
        io::CXMLAttributesWriter(&writer).write(attributes.get());
        writer.writeLineBreak();
    }
    // Only an empty pair of tags is written, and only once a driver has been made current, which
    // drawInit does at the start of a frame.
    if (node.getMaterialCount() != 0 && m_currentDriver) {
        writer.writeElement(MaterialsTag);
        writer.writeLineBreak();
        writer.writeClosingTag(MaterialsTag);
        writer.writeLineBreak();
    }
    if (!node.getAnimators().empty()) {
        writer.writeElement(AnimatorsTag);
        writer.writeLineBreak();
        for (const auto& animator : node.getAnimators()) {
            // The node's own set is reused here, so it has to be emptied for every animator;
            // otherwise the node's attributes, or those of the animator before, would be written
            // again.
            attributes->clear();
            const char* type = getAnimatorTypeName(animator->getType());
            // readAnimators looks up this name to choose a factory. A type without a name is
            // stored as an empty string, since the null pointer must not reach addString.
            attributes->addString("Type", type ? type : "");
            animator->serializeAttributes(attributes.get());
            io::CXMLAttributesWriter(&writer).write(attributes.get());
        }
        writer.writeClosingTag(AnimatorsTag);
        writer.writeLineBreak();
    }
    if (userData) {
        // The serializer may return null for a node it has nothing to say about; no user data
        // element is written then.
        if (const boost::intrusive_ptr<io::IAttributes> data = userData->createUserData(&node)) {
            writer.writeLineBreak();
            writer.writeElement(UserDataTag);
            io::CXMLAttributesWriter(&writer).write(data.get());
            writer.writeClosingTag(UserDataTag);
            writer.writeLineBreak();
            writer.writeLineBreak();
        }
    }
    // Children go before the closing tag, inside the parent's element. That nesting is all that
    // tells readSceneNodeBody which parent a node belongs to.
    for (ISceneNode* child : node.getChildren()) writeSceneNode(writer, *child, userData);
    writer.writeClosingTag(tag);
    writer.writeLineBreak();
    writer.writeLineBreak();
}

bool CSceneManager::loadScene(const char* fileName, ISceneUserDataSerializer* userData) {
    const boost::intrusive_ptr<io::IReadFile> file = m_fileSystem->createAndOpenFile(fileName);
    if (!file) {
        os::Printer::log("Unable to open scene file", fileName ? fileName : "", ELL_ERROR);
        return false;
    }
    return loadScene(file.get(), userData);
}

bool CSceneManager::loadScene(io::IReadFile* file, ISceneUserDataSerializer* userData) {
    if (!file) {
        os::Printer::log("Unable to open scene file", ELL_ERROR);
        return false;
    }
    const boost::intrusive_ptr<io::IXMLReader> reader = m_fileSystem->createXMLReader(file);
    if (!reader) {
        os::Printer::log("Scene is not a valid XML file", file->getFileName(), ELL_ERROR);
        return false;
    }
    // The textures that the file's nodes, materials and animators name hold one scene's worth together.
    const video::CScopedTextureBudget budget(video::MaxSceneTextureBytes);
    while (reader->read()) readSceneNode(*reader, nullptr, userData, 0);
    // True says that a reader could be made and ran to its end. Node types that no factory knows
    // are logged on the way and do not change the result.
    return true;
}

// Handles the element the reader stands on and ignores other XML nodes. A null parent stands for
// the top level, where only the scene tag yields a node, or for a parent that could not be
// created.
void CSceneManager::readSceneNode(io::IXMLReader& reader, ISceneNode* parent, ISceneUserDataSerializer* userData,
                                  std::uint32_t depth) {
    if (reader.getNodeType() != io::XML_NODE_ELEMENT) return;
    // Stays null for an unknown type. The body is still read then, to move the reader past it, and
    // the node elements inside get a null parent and so are not created either.
    ISceneNode* node = nullptr;
    if (!parent && isNamed(reader, SceneTag)) {
        // The file is loaded into the existing root: its attributes are set on that root and its
        // nodes are added beneath it.
        node = m_root.get();
    } else if (parent && isNamed(reader, NodeTag)) {
        const std::string type = narrow(reader.getAttributeValueSafe(TypeAttribute));
        // Factories are asked from the back of the list to the front, and the first that returns a
        // node ends the search. Where two know the same type, the later one in the list wins.
        for (auto factory = m_nodeFactories.rbegin(); !node && factory != m_nodeFactories.rend(); ++factory)
            node = (*factory)->addSceneNode(type.c_str(), parent).get();
        if (!node) os::Printer::log("Could not create scene node of unknown type", type.c_str(), ELL_INFORMATION);
    }
    if (reader.isEmptyElement()) {
        reader.read();
    } else {
        readSceneNodeBody(reader, node, userData, depth);
    }
    // Called after the body, so the node already has its attributes, animators, user data and
    // children. Children are therefore reported before their parent.
    if (node && userData) userData->onCreateNode(node);
}

void CSceneManager::readSceneNodeBody(io::IXMLReader& reader, ISceneNode* node, ISceneUserDataSerializer* userData,
                                      std::uint32_t depth) {
    while (reader.read()) {
        switch (reader.getNodeType()) {
        case io::XML_NODE_ELEMENT:
            if (isNamed(reader, AttributesTag)) {
                const auto attributes = m_fileSystem->createEmptyAttributes(m_videoDriver.get());
                io::CXMLAttributesReader(&reader, true).read(attributes.get());
                // The set is read even without a node, because reading it is what moves the reader
                // past the element.
                if (node) node->deserializeAttributes(attributes.get());
            } else if (isNamed(reader, MaterialsTag)) {
                readMaterials(reader, node);
            } else if (isNamed(reader, AnimatorsTag)) {
                readAnimators(reader, node);
            } else if (isNamed(reader, UserDataTag)) {
                readUserData(reader, node, userData);
            } else if (isNamed(reader, NodeTag) || isNamed(reader, SceneTag)) {
                // A tree deeper than any scene would be is not followed, so that a file cannot exhaust the stack.
                if (depth + 1 < MaxSceneFileNesting) {
                    // The outermost element has depth 0 and its children depth 1. With a limit of
                    // 4, nodes at depths 0 to 3 would be read and those inside a node at depth 3
                    // skipped.
                    readSceneNode(reader, node, userData, depth + 1);
                } else {
                    os::Printer::log("Scene nodes nest too deep; skipping",
                                     narrow(reader.getAttributeValueSafe(TypeAttribute)).c_str(), ELL_ERROR);
                    if (reader.isEmptyElement())
                        reader.read();
                    else
                        io::skipElement(reader);
                }
            } else {
                os::Printer::log("Found unknown element in kelvor scene file", narrow(reader.getNodeName()).c_str(),
                                 ELL_INFORMATION);
            }
            break;
        case io::XML_NODE_ELEMENT_END:
            // A nested node consumes its own end tag in the recursive call, so an end tag seen
            // here belongs to the element this call is reading.
            if (isNamed(reader, NodeTag) || isNamed(reader, SceneTag)) return;
            break;
        default: break;
        }
    }
}

void CSceneManager::readMaterials(io::IXMLReader& reader, ISceneNode* node) {
    // The sets are read, but materials are not taken from scene description files.
    readAttributeSets(reader, *m_fileSystem, m_videoDriver.get(), MaterialsTag, [node](io::IAttributes&) {
        if (node) (void)node->getMaterialCount();
    });
}

void CSceneManager::readAnimators(io::IXMLReader& reader, ISceneNode* node) {
    readAttributeSets(reader, *m_fileSystem, m_videoDriver.get(), AnimatorsTag,
                      [this, node](io::IAttributes& attributes) {
                          if (!node) return;
                          const std::string type = attributes.getString("Type");
                          // These factories are asked from front to back, unlike the node
                          // factories. The first one that makes an animator also ends the search;
                          // if none does, the set is dropped without a message.
                          for (const auto& factory : m_animatorFactories) {
                              if (const auto animator = factory->createSceneNodeAnimator(type.c_str(), node)) {
                                  animator->deserializeAttributes(&attributes);
                                  break;
                              }
                          }
                      });
}

void CSceneManager::readUserData(io::IXMLReader& reader, ISceneNode* node, ISceneUserDataSerializer* userData) {
    // The serializer is called once for each attribute set in the element, and before onCreateNode
    // for the same node.
    readAttributeSets(reader, *m_fileSystem, m_videoDriver.get(), UserDataTag,
                      [node, userData](io::IAttributes& attributes) {
                          if (node && userData) userData->onReadUserData(node, &attributes);
                      });
}

}  // namespace kelvor::scene
