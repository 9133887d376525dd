/*
 * Holds the parts of the driver that do not depend on a graphics API: setup and teardown, the
 * choice between direct and batched drawing, and the checks a texture must pass before a backend
 * makes it. Setting a material records a selection and commits it to the hardware if something
 * changed; later draws use that selection. With the batching option on, materials and draws go to
 * the batch instead, and flush draws it. A driver made with another one borrows that driver's
 * managers through raw pointers and leaves its owning pointers null, which is how teardown tells
 * owner from borrower.
 */
#include "kelvor/video/driver/IVideoDriver.h"

#include "kelvor/core/IDevice.h"
#include "kelvor/os/CTimer.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/batch/IBatchBaker.h"
#include "kelvor/video/driver/C2DDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/material/ShadowVolumeMaterial.h"
#include "kelvor/video/material/shader/IShaderManager.h"
#include "kelvor/video/mesh/CAppendMeshBuffer.h"
#include "kelvor/video/texture/CTextureManager.h"

#include <bit>
#include <cstring>

namespace kelvor::video {
namespace {

constexpr std::size_t AppendBufferCount = 2;

/// What is wrong with a texture's size on a driver with these features, or null.
/// The refusal of a texture's dimensions, with conversions for its name, width, height and depth; null when the
/// driver can make them.
const char* findDimensionFault(const STextureDesc& texture, const IVideoDriver& driver) {
    // Depth takes part in the square and power-of-two tests for volumes alone. For other types it
    // only has to be non-zero, so 64x64 with depth 6 passes as square.
    const bool isVolume = texture.type == E_TEXTURE_TYPE::Texture3D;
    if (texture.width == 0 || texture.height == 0 || texture.depth == 0)
        return "adding texture %s: null dimension not supported (provided: %dx%dx%u)";

    const bool square = texture.width == texture.height && (!isVolume || texture.depth == texture.width);
    if (!square && !driver.hasFeature(DriverFeature::NonSquareTextures))
        return "adding texture %s: non square dimension not supported (provided: %dx%dx%u)";

    const bool powerOfTwo = std::has_single_bit(texture.width) && std::has_single_bit(texture.height) &&
                            (!isVolume || std::has_single_bit(texture.depth));
    // Rectangle textures are excused from powers of two but not from the square test above: a
    // 100x60 one still needs NonSquareTextures.
    const bool anySize =
        texture.type == E_TEXTURE_TYPE::Rectangle || driver.hasFeature(DriverFeature::NonPowerOfTwoTextures);
    return powerOfTwo || anySize ? nullptr
                                 : "adding texture %s: non power-of-two dimension not supported (provided: %dx%dx%u)";
}

}  // namespace

IVideoDriver::IVideoDriver(IDevice* device, std::unique_ptr<IShaderManager> shaderManager, const IVideoDriver* sharing)
    : m_device(device), m_shaderManager(std::move(shaderManager)) {
    // The shader manager is not shared: a borrowing driver also brings, and initialises, its own.
    m_shaderManager->init(this, true);
    m_shadowVolumeMaterial = sharing ? sharing->m_shadowVolumeMaterial : std::make_shared<SShadowVolumeMaterial>();
    if (!m_device || !m_device->getTimer()) m_ownTimer = makeRef<CTimer>();
    if (sharing) {
        m_defaultLight = sharing->m_defaultLight;
        m_rendererManager = sharing->m_rendererManager;
        m_textureManager = sharing->m_textureManager;
        m_globalParameters = sharing->m_globalParameters;
        findSharedParameters();
        return;
    }
    m_defaultLight = CLight::allocate();
    resetDefaultDynamicLight();
    m_ownRendererManager = std::make_unique<CMaterialRendererManager>(this);
    m_rendererManager = m_ownRendererManager.get();
    m_ownTextureManager = std::make_unique<CTextureManager>(this);
    m_textureManager = m_ownTextureManager.get();
    m_ownGlobalParameters = std::make_unique<CGlobalMaterialParameterManager>(this);
    m_globalParameters = m_ownGlobalParameters.get();
}

ITimer* IVideoDriver::getTimer() const {
    // The constructor made m_ownTimer if there was no device or the device had no timer, so
    // m_device is not touched when it is null.
    return m_ownTimer ? m_ownTimer.get() : m_device->getTimer();
}

IVideoDriver::~IVideoDriver() {
    destroyResources();
}

void IVideoDriver::destroyResources() {
    // The shader manager is the last to go, so its absence marks a finished teardown. A derived
    // destructor may therefore call this first, and the call from the base destructor then does
    // nothing.
    if (!m_shaderManager) return;
    m_kept.clear();
    // Has to run while the managers exist, because it calls into the texture and shader managers.
    clearImplementationDependentData();
    m_targets.clear();
    // Bakers are process-wide, and would keep this driver's shaders alive.
    if (m_ownRendererManager) m_ownRendererManager->removeAllBatchBaker();
    m_ownRendererManager.reset();
    m_ownTextureManager.reset();
    m_ownGlobalParameters.reset();
    m_shaderManager.reset();
    m_rendererManager = nullptr;
    m_textureManager = nullptr;
    m_globalParameters = nullptr;
}

void IVideoDriver::init(std::uint16_t maxHardwareLights, std::uint16_t maxDynamicLights, std::uint8_t stencilBits) {
    m_maxHardwareLights = maxHardwareLights;
    m_maxDynamicLights = maxDynamicLights;
    m_stencilBits = stencilBits;
    // The limits are stored first because the registration of the light parameters depends on
    // them.
    registerGlobalParameters();
}

void IVideoDriver::initImplementationDependentData() {
    // An owner whose parameters were released by clearImplementationDependentData gets them back
    // here; an ambient light id that is already set means they are still registered.
    if (m_ownGlobalParameters && m_ambientLightId == NoParameter) registerGlobalParameters();
    m_processBufferPool.push_back(createBuffer(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly));
    getHelperGeometry();
    if (hasFeature(DriverFeature::ForceCommit)) setOption(DriverOption::ForceCommitTextures, true);

    const SCreationParameters& parameters = m_device->getCreationParameters();
    // Counts up from the present size, so a ring that is already full gets no further buffers.
    while (m_batch.ring.size() < AppendBufferCount) {
        m_batch.ring.emplace_back(new scene::CAppendMeshBuffer(parameters.appendVertexBufferSize,
                                                               parameters.appendIndexBufferSize, this,
                                                               E_BUFFER_USAGE::SystemOnly, VertexMask::All));
    }
    m_batch.ringIndex = 0;
    m_batch.current = m_batch.ring.front().get();
}

void IVideoDriver::clearImplementationDependentData() {
    m_helpers.reset();
    m_processBufferPool.clear();
    // A raw pointer into the ring, so it is dropped before the ring releases the buffers.
    m_batch.current = nullptr;
    m_batch.ring.clear();
    removeBatchBaker();
    // The three managers are created together, so owning the global parameters implies owning the
    // texture manager too. A borrower skips this block, or it would clear resources the other
    // driver still uses.
    if (m_ownGlobalParameters) {
        releaseGlobalParameters();
        m_textureManager->clearDriverSpecificResources();
    }
    m_shaderManager->clearDriverSpecificResources();
}

io::IFileSystem* IVideoDriver::getFileSystem() const {
    return m_device->getFileSystem();
}

void IVideoDriver::setOption(std::uint32_t options, bool on) {
    m_options = on ? m_options | options : m_options & ~options;
    // The option bit is already cleared when the pending batch is flushed. Turning off other
    // options leaves the batch alone.
    if (!on && (options & DriverOption::Batching) != 0) flush();
}

bool IVideoDriver::beginScene() {
    // Counts reach the statistics in endScene, so whatever is added between endScene and the next
    // beginScene is wiped here.
    m_frameCounters = {};
    return true;
}

bool IVideoDriver::endScene() {
    m_statistics.registerFrame(os::Timer::getRealTime(), m_frameCounters);
    return true;
}

std::uint32_t IVideoDriver::getPrimitiveCountDrawn(std::uint32_t mode) const {
    if (mode == 0) return m_statistics.getPrimitive();
    return mode == 1 ? m_statistics.getPrimitiveAverage() : m_statistics.getPrimitiveTotal();
}

void IVideoDriver::setMaterial(const boost::intrusive_ptr<CMaterial>& material, std::uint8_t technique,
                               AttributeMaps maps) {
    // With a technique that the renderer lacks there is nothing to draw with.
    const bool usable = material && technique < material->getMaterialRenderer()->getTechniqueCount();
    CMaterial* const selected = usable ? material.get() : nullptr;
    if (hasOption(DriverOption::Batching)) return setBatchedMaterial(selected, technique, maps);

    // A baker still present here is left over from a time when batching was on; it goes before the
    // material is set directly.
    if (m_batch.baker) removeBatchBaker();
    setMaterialInternal(selected, technique, maps);
}

void IVideoDriver::setMaterial(const boost::intrusive_ptr<CMaterial>& material, AttributeMaps maps) {
    setMaterial(material, material ? material->getTechnique() : NoTechnique, maps);
}

void IVideoDriver::setMaterial(const boost::intrusive_ptr<CMaterial>& material,
                               const boost::intrusive_ptr<CMaterialVertexAttributeMap>& maps) {
    // Passes on the address of the maps held in the map object, not a copy, so that object has to
    // outlive the draws.
    setMaterial(material, material && maps ? &maps->get(material->getTechnique()) : nullptr);
}

void IVideoDriver::setMaterialInternal(CMaterial* material, std::uint8_t technique, AttributeMaps maps) {
    m_current = {material, material ? technique : NoTechnique, maps};
    // The committed selection stays as it was. Choosing no material and then the same unchanged
    // one again therefore takes the short path below.
    if (!material) return;

    // Nothing but material, technique and dirty parameters is compared. New maps alone cause no
    // commit, as draws read them from m_current.
    if (material == m_committed.material && technique == m_committed.technique &&
        !material->areParametersDirty(technique)) {
        CMaterialRenderer& renderer = *material->getMaterialRenderer();
        const auto passes = renderer.getTechnique(technique).Passes;
        // A technique with one unchanged pass needs no work. With several passes, or a changed
        // first one, the first pass is applied again, without the material's values.
        if (passes.size() > 1 || passes.front().Changed) commitMaterialRenderer(&renderer);
        return;
    }
    commitCurrentMaterial();
    m_committed = m_current;
    material->unsetParametersDirty(technique);
}

void IVideoDriver::onMaterialDestroyed(CMaterial* material) {
    // These pointers hold no reference. Left in place, they could match a new material allocated
    // at the same address, and its commit would be skipped.
    if (m_current.material == material) m_current = {};
    if (m_committed.material == material) m_committed = {};
    if (m_batch.cloneSource == material) m_batch.cloneSource = nullptr;
}

void IVideoDriver::onShaderDestroyed(IShader* shader) {
    if (m_currentShader == shader) m_currentShader = nullptr;
}

void IVideoDriver::draw(const CVertexStreams& streams, const CPrimitiveStream& primitives, CDriverBinding** binding,
                        const scene::CMeshBuffer*) {
    if (primitives.elementCount == 0) return;
    if (hasOption(DriverOption::Batching))
        appendBatch(streams, primitives, binding);
    else
        drawImpl(streams, primitives, binding);
}

void IVideoDriver::drawMeshBuffer(const scene::CMeshBuffer* buffer) {
    if (!buffer || !buffer->getVertexStreams()) return;
    draw(*buffer->getVertexStreams(), buffer->getPrimitiveStream(), buffer->getDriverBindingSlot(), buffer);
}

void IVideoDriver::flush() {
    drawPendingBatch();
}

const VertexAttributeTable& IVideoDriver::getAttributeTable(const CVertexStreams& streams, unsigned pass) const {
    // A pass without its own map falls back to the default table. That table is static, so the
    // next fallback, even on another driver, overwrites what an earlier returned reference shows.
    if (m_current.maps && m_current.maps[pass]) return m_current.maps[pass]->getTable();
    makeDefaultAttributeMap(&streams, DefaultAttribMap);
    return DefaultAttribMap;
}

bool IVideoDriver::checkPrimitiveCount(std::uint32_t count) const {
    // A count equal to the limit passes. The base limit is 0xFFFFFFFF, so a driver that does not
    // override it refuses nothing.
    if (count <= getMaximalPrimitiveCount()) return true;
    os::Printer::logf(ELL_ERROR, "Could not draw triangles, too many primitives(%u), maxium is %u.", count,
                      getMaximalPrimitiveCount());
    return false;
}

boost::intrusive_ptr<IBuffer> IVideoDriver::createBufferCopy(E_BUFFER_TYPE type, E_BUFFER_USAGE usage,
                                                             std::uint32_t size, const void* data) {
    // The trailing parentheses zero the bytes, which covers null data. The array form of new is
    // required since the buffer takes ownership; size 0 hands over a null pointer.
    std::byte* const bytes = size != 0 ? new std::byte[size]() : nullptr;
    if (bytes && data) std::memcpy(bytes, data, size);
    return createBuffer(type, usage, size, bytes, true);
}

boost::intrusive_ptr<ITexture> IVideoDriver::createTexture(const char* name, const STextureDesc& description) {
    const auto type = static_cast<unsigned>(description.type);
    // The features for texture types are consecutive bits in the order of the enum, so type 2
    // tests Texture2D << 2. The range check comes first to keep the shift from reaching unrelated
    // bits.
    if (type >= TextureTypeCount || !hasFeature(DriverFeature::Texture2D << type)) {
        os::Printer::logf(ELL_ERROR, "adding texture %s: %s type not supported", name,
                          getTextureTypeName(description.type));
        return nullptr;
    }
    if (const char* refusal = findDimensionFault(description, *this)) {
        os::Printer::logf(ELL_ERROR, refusal, name, static_cast<int>(description.width),
                          static_cast<int>(description.height), description.depth);
        return nullptr;
    }
    const auto& format = pixel_format::getDescriptor(description.format);
    // Extents must be whole blocks: with a block width of 4, width 8 passes and 6 is refused
    // (remainder 2). A block extent of 0 is refused before the modulo could divide by it.
    const auto fills = [](std::uint32_t extent, unsigned block) { return block != 0 && extent % block == 0; };
    if (!fills(description.width, format.BlockWidth) || !fills(description.height, format.BlockHeight) ||
        !fills(description.depth, format.BlockDepth)) {
        os::Printer::logf(
            ELL_ERROR,
            "adding texture %s: texture size is not a multiple of its pixel format's (%s) block size (%ux%ux%u)", name,
            pixel_format::getName(description.format), format.BlockWidth, format.BlockHeight, format.BlockDepth);
        return nullptr;
    }
    return createTextureImpl(name, description);
}

void IVideoDriver::removeUnused() {
    if (C2DDriver* driver2D = m_device->get2DDriver()) driver2D->freeTextures();
    // Bakers go first because they keep shaders alive, and textures last, after the renderers and
    // default materials. On a borrowing driver these are the shared managers, so the other
    // driver's unused resources go as well.
    m_rendererManager->removeAllBatchBaker();
    m_rendererManager->clearUnusedInstances();
    m_rendererManager->removeAll();
    m_textureManager->clearPlaceHolders();
    m_textureManager->removeAll();
}

void setColorMask(const boost::intrusive_ptr<CMaterial>& material, bool red, bool green, bool blue, bool alpha) {
    // A null material, or a renderer without a driver, leaves the mask unchanged.
    if (IVideoDriver* driver = material ? material->getMaterialRenderer()->getDriver() : nullptr)
        driver->setColorMask(red, green, blue, alpha);
}

}  // namespace kelvor::video
