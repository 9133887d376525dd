// The registry. Construction is in builder/, technique maps are in techniquemap/.

#include "kelvor/video/material/CMaterialRendererManager.h"

#include "kelvor/io/IFileSystem.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/IEffectLibrary.h"

#include <algorithm>

namespace kelvor::video {

CMaterialRendererManager::CMaterialRendererManager(IVideoDriver* driver) : m_driver(driver) {
    // createBuiltInRenderers() skips a slot that holds any other value, so each one must start out
    // as not built.
    m_builtInIDs.fill(InvalidRendererID);
}

CMaterialRendererManager::~CMaterialRendererManager() {
    for (const std::uint16_t id : m_renderers) {
        get(id)->m_driver = nullptr;
        // The maps must let go of each renderer while the collection can still supply it.
        CMaterialTechniqueMaps::removeRenderer(*get(id));
    }
}

bool CMaterialRendererManager::remove(std::uint16_t id) {
    if (!m_renderers.remove(id)) return false;
    // A refused removal has returned already, so a slot never loses an id that is still
    // registered.
    if (std::find(m_builtInIDs.begin(), m_builtInIDs.end(), id) != m_builtInIDs.end()) {
        std::replace(m_builtInIDs.begin(), m_builtInIDs.end(), id, InvalidRendererID);
        // Without this, createMaterialRenderer() would see an unchanged library and mount
        // generation and never rebuild the emptied slot.
        m_builtInAttempt.reset();
    }
    return true;
}

std::uint16_t CMaterialRendererManager::removeAll() {
    const std::uint16_t before = size();
    // The iterator moves on before its entry goes. Refused entries are passed once: with 5
    // renderers of which 2 are held elsewhere, the result is 3.
    for (auto id = m_renderers.idBegin(); id != m_renderers.idEnd();) remove(*id++);
    return static_cast<std::uint16_t>(before - size());
}

std::uint16_t CMaterialRendererManager::createMaterialRenderer(E_MATERIAL_TYPE type) {
    const auto slot = static_cast<std::size_t>(type);
    // Has to come before the array access, since a cast integer can lie past the last slot.
    if (slot >= MaterialTypeCount || type == E_MATERIAL_TYPE::Reserved) return InvalidRendererID;
    if (m_builtInIDs[slot] == InvalidRendererID) {
        const SBuiltInAttempt attempt{EffectLibrary, io::getMountGeneration()};
        if (m_builtInAttempt != attempt) {
            // Stored before the build, so a request made during it, or after it failed, returns
            // the slot as it is instead of starting again.
            m_builtInAttempt = attempt;
            createBuiltInRenderers();
        }
    }
    return m_builtInIDs[slot];
}

void CMaterialRendererManager::createBuiltInRenderers() {
    const auto file = EffectLibrary ? EffectLibrary->open(m_driver, DefaultEffectsFileName, nullptr) : nullptr;
    if (!file) return os::Printer::log("Could not open the default effects file", DefaultEffectsFileName, ELL_ERROR);

    const char* const* names = getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr));
    for (std::size_t slot = 0; slot < MaterialTypeCount; ++slot) {
        // A repeated attempt fills only the gaps and leaves the ids already handed out unchanged.
        if (m_builtInIDs[slot] != InvalidRendererID || static_cast<E_MATERIAL_TYPE>(slot) == E_MATERIAL_TYPE::Reserved)
            continue;
        if (const auto renderer = file->constructEffect(*m_driver, names[slot])) {
            m_builtInIDs[slot] = renderer->getID();
        } else {
            os::Printer::log("Could not build a default effect", names[slot], ELL_ERROR);
        }
    }
}

boost::intrusive_ptr<CMaterial> CMaterialRendererManager::createMaterialInstance(E_MATERIAL_TYPE type) {
    // Allocates a new material on each call, unlike getMaterialInstance().
    return CMaterial::allocate(get(createMaterialRenderer(type)));
}

boost::intrusive_ptr<CMaterial> CMaterialRendererManager::getMaterialInstance(std::uint16_t id, bool reset) {
    if (!m_renderers.contains(id)) return nullptr;
    boost::intrusive_ptr<CMaterial>& instance = m_renderers.getProperties(id).DefaultInstance;
    if (!instance) {
        instance = CMaterial::allocate(get(id));
    } else if (reset) {
        // Changes the material for everyone who holds it. A newly allocated one doesn't get this
        // call.
        instance->reset();
    }
    return instance;
}

void CMaterialRendererManager::clearUnusedInstance(std::uint16_t id) {
    constexpr std::int32_t CollectionAndInstance = 2;
    // The two references are the collection's and the shared material's own. A third means another
    // user, and the shared material then stays.
    if (!m_renderers.contains(id) || get(id)->getReferenceCount() != CollectionAndInstance) return;
    boost::intrusive_ptr<CMaterial>& instance = m_renderers.getProperties(id).DefaultInstance;
    // Someone can hold the shared material without adding to the renderer's count, so its own
    // count must be 1 as well.
    if (instance && instance->getReferenceCount() == 1) instance = nullptr;
}

void CMaterialRendererManager::clearUnusedInstances() {
    for (const std::uint16_t id : m_renderers) clearUnusedInstance(id);
}

void CMaterialRendererManager::removeAllBatchBaker() {
    IShader::clearBakerMap();
    for (const std::uint16_t id : m_renderers) {
        for (const SRenderPass& pass : get(id)->getPasses()) pass.Shader->removeBatchBaker();
    }
    m_driver->removeBatchBaker();
}

}  // namespace kelvor::video
