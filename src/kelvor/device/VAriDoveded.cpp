/*
 * Supplies a device with its services through virtual functions that make the stock classes unless
 * a derived factory overrides them. The factory in use is whichever one last recorded itself in
 * g_instance. When none is recorded, getInstance() falls back on a stock factory built on first
 * use.
 */
#include "kelvor/device/VAriDoveded.h"

#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/CAnimationStreamingManager.h"
#include "kelvor/collada/material/ShadowMaterial.h"
#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/CGUIEnvironment.h"
#include "kelvor/gui/scene/CTextSceneNode.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/IShadowVolumeSceneNode.h"
#include "kelvor/scene/factory/CDefaultSceneNodeFactory.h"

namespace kelvor {
namespace {

// Not owned. Null means that the default factory serves.
VAriDoveded* g_instance = nullptr;

}  // namespace

VAriDoveded::VAriDoveded() {
    g_instance = this;
}

VAriDoveded::~VAriDoveded() {
    // A later factory may have taken over. With A and then B constructed, destroying A leaves B in
    // use, while destroying B leaves null and does not bring A back.
    if (g_instance == this) g_instance = nullptr;
}

VAriDoveded& VAriDoveded::getInstance() {
    if (g_instance) return *g_instance;
    // The constructor records this object too, so later calls return above until another factory
    // replaces it.
    static VAriDoveded defaultFactory;
    return defaultFactory;
}

boost::intrusive_ptr<io::IFileSystem> VAriDoveded::createFileSystem() {
    return io::createFileSystem();
}

boost::intrusive_ptr<IReferenceCounted> VAriDoveded::createAssetFileManager(IDevice& device) {
    return makeRef<collada::CResFileManager>(&device);
}

std::unique_ptr<collada::CAnimationStreamingManager> VAriDoveded::createAnimationStreamingManager() {
    return std::make_unique<collada::CAnimationStreamingManager>();
}

boost::intrusive_ptr<scene::CSceneManager> VAriDoveded::createSceneManager(video::IVideoDriver* driver,
                                                                           io::IFileSystem* fileSystem,
                                                                           gui::ICursorControl* cursorControl,
                                                                           gui::IGUIEnvironment* guiEnvironment) {
    // Both hooks are static and are set before the scene manager exists. An override that does not
    // call this function leaves them as they were.
    scene::CDefaultSceneNodeFactory::setTextNodeMaker(&gui::makeStockTextNode);
    scene::IShadowVolumeSceneNode::LoadMaterial = &collada::loadShadowMaterial;
    return makeRef<scene::CSceneManager>(driver, fileSystem, cursorControl, nullptr, guiEnvironment);
}

boost::intrusive_ptr<gui::IGUIEnvironment> VAriDoveded::createGUIEnvironment(io::IFileSystem* fileSystem,
                                                                             video::IVideoDriver* driver,
                                                                             IOSOperator* osOperator) {
    return makeRef<gui::CGUIEnvironment>(fileSystem, driver, osOperator);
}

}  // namespace kelvor
