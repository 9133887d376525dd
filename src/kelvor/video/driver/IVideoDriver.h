#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/triangle3d.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexAttributeMap.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/buffer/InterruptHandler.h"
#include "kelvor/video/driver/CFPSCounter.h"
#include "kelvor/video/driver/DriverTypes.h"
#include "kelvor/video/driver/IRenderStates.h"
#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/material/shader/IShaderManager.h"

#include <array>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kelvor {
class IDevice;
}
namespace kelvor::io {
class IFileSystem;
}
namespace kelvor::scene {
class CAppendMeshBuffer;
class CMeshBuffer;
}  // namespace kelvor::scene

namespace kelvor::video {

class CDriverBinding;
class CGlobalMaterialParameterManager;
class CImage;
class CLight;
class CMaterial;
class CMaterialRenderer;
class CMaterialRendererManager;
class CMaterialVertexAttributeMap;
class CTextureManager;
class IBatchBaker;
class IShader;
struct SShadowVolumeMaterial;

/// Everything is drawn through this: between beginScene and endScene, set the transforms and a material, then draw.
/// It owns the managers of shaders, materials, textures and global parameters. Renderer thread only.
///
/// The methods are defined by concern: IVideoDriver.cpp, LightsAndFog.cpp, RenderTargets.cpp, HelperDraws.cpp,
/// ProcessBuffers.cpp and batch/DrawBatching.cpp.
class IVideoDriver : public IReferenceCounted, public IRenderStates {
public:
    using IFramebuffer = video::IFramebuffer;

    /// One map for each pass of a technique, or null to feed each shader input from the stream of the same
    /// attribute. The driver keeps the address, so the maps must last until the draws are made.
    using AttributeMaps = const boost::intrusive_ptr<CVertexAttributeMap>*;

    /// What a recording driver is told when a compilation begins.
    struct ICompileData {
        virtual ~ICompileData() = default;
    };

    /// How far reloadShaders has come.
    using SShaderIterator = IShaderManager::SIterator;

    static constexpr std::uint8_t NoTechnique = 255;
    static constexpr std::uint16_t NoParameter = 0xFFFF;
    static constexpr unsigned FogSlotCount = 4;

    static constexpr const char* DynamicLightParameterNamePrefix = "DynamicLight";
    static constexpr const char* FogColorParameterNamePrefix = "FogColor";
    static constexpr const char* FogDensityParameterNamePrefix = "FogDensity";
    static constexpr const char* FogStartEndParameterNamePrefix = "FogStartEnd";
    static constexpr const char* SceneAmbientLightParameterName = "SceneAmbientLight";

    ~IVideoDriver() override;

    // The driver and its managers

    virtual E_DRIVER_TYPE getDriverType() const = 0;
    virtual E_PIXEL_FORMAT getColorFormat() const = 0;
    virtual std::uint32_t getMaximalPrimitiveCount() const { return 0xFFFFFFFF; }
    virtual std::uint32_t getMaxUserClipPlanes() const = 0;
    virtual bool checkDriverReset() { return false; }
    const std::string& getName() const { return m_name; }
    const std::string& getVendorInfo() const { return m_vendor; }
    std::uint8_t getStencilBits() const { return m_stencilBits; }
    std::uint32_t getTextureUnitCount() const { return m_textureUnitCount; }
    virtual void setMaxTextureSize(const core::dimension2di& size) { m_maxTextureSize = size; }
    const core::dimension2di& getMaxTextureSize() const { return m_maxTextureSize; }

    /// DriverOption bits. Switching batching off draws the pending batch.
    virtual void setOption(std::uint32_t options, bool on);
    std::uint32_t getOptions() const { return m_options; }
    bool hasOption(std::uint32_t options) const { return (m_options & options) == options; }
    /// DriverFeature bits.
    std::uint32_t getFeatures() const { return m_features; }
    bool hasFeature(std::uint32_t features) const { return (m_features & features) == features; }

    IDevice* getDevice() const { return m_device; }
    /// The clock of the driver's device; a driver made without a device keeps one of its own. Never null.
    ITimer* getTimer() const;
    /// The stencil shadows' shared material; a driver that shares another's resources shares it too.
    const std::shared_ptr<SShadowVolumeMaterial>& getShadowVolumeMaterial() const { return m_shadowVolumeMaterial; }
    /// What a layer above keeps once for each driver, of the driver's own buffers (the particles' billboard quad and
    /// indices): made at the first question and ended with the driver's resources.
    template <class T>
    T& kept();
    io::IFileSystem* getFileSystem() const;
    IShaderManager* getShaderManager() const { return m_shaderManager.get(); }
    CMaterialRendererManager* getMaterialRendererManager() const { return m_rendererManager; }
    CTextureManager* getTextureManager() const { return m_textureManager; }
    CGlobalMaterialParameterManager* getGlobalMaterialParameterManager() const { return m_globalParameters; }

    // The frame

    virtual bool beginScene();
    virtual bool endScene();
    /// Between these two, positions are pixels of the viewport, from its upper left corner, and draws are batched.
    virtual bool beginScene2D() = 0;
    virtual bool endScene2D() = 0;
    /// Both take ClearBuffer bits. Showing the frame is the host's business.
    virtual void clearBuffers(int buffers) = 0;
    virtual bool swapBuffers(int buffersToClear = 0) = 0;

    std::int32_t getFPS() const { return m_statistics.getFPS(); }
    /// Mode 0: in the last frame; 1: per second; any other: since the start.
    std::uint32_t getPrimitiveCountDrawn(std::uint32_t mode = 0) const;
    std::uint32_t getDrawCallCount() const { return m_statistics.getDrawCalls(); }
    std::uint32_t getDrawCall2DCount() const { return m_statistics.getDrawCalls2D(); }
    std::uint32_t getTextureBindingCount() const { return m_statistics.getTextureBindings(); }

    // Drawing

    virtual void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) = 0;
    virtual const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const = 0;

    /// Makes the material current, without holding a reference; null selects none. Set it again after changing it.
    void setMaterial(const boost::intrusive_ptr<CMaterial>& material, std::uint8_t technique, AttributeMaps maps);
    /// With the material's own technique.
    void setMaterial(const boost::intrusive_ptr<CMaterial>& material, AttributeMaps maps = nullptr);
    void setMaterial(const boost::intrusive_ptr<CMaterial>& material,
                     const boost::intrusive_ptr<CMaterialVertexAttributeMap>& maps);
    /// While batching, this is the batch's material.
    CMaterial* getCurrentMaterial() const { return m_current.material; }
    std::uint8_t getCurrentTechnique() const { return m_current.technique; }
    AttributeMaps getCurrentVertexAttributeMap() const { return m_current.maps; }

    /// Draws with the current material and transforms. Only a recording driver looks at `source`.
    virtual void draw(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                      CDriverBinding** binding = nullptr, const scene::CMeshBuffer* source = nullptr);
    void drawMeshBuffer(const scene::CMeshBuffer* buffer);
    template <typename MeshBuffer>
    void drawMeshBuffer(const boost::intrusive_ptr<MeshBuffer>& buffer) {
        drawMeshBuffer(buffer.get());
    }
    /// Draws the pending batch.
    virtual void flush();
    /// False, and logged, when that many primitives are too many for one draw.
    bool checkPrimitiveCount(std::uint32_t count) const;

    // Draws without a mesh. They use the current material and transforms. Corner colours run upper left, lower left,
    // lower right, upper right.

    virtual void draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color);
    virtual void draw3DLines(const core::vector3df* positions, const std::uint16_t* indexPairs, const SColor* colors,
                             std::uint32_t vertexCount, std::uint32_t lineCount);
    virtual void draw3DTriangle(const core::triangle3df& triangle, SColor color);
    virtual void draw3DBox(const core::aabbox3df& box, SColor color);
    virtual void draw2DLine(const core::position2di& start, const core::position2di& end, SColor color);
    virtual void draw2DLines(const core::position2di* positions, const std::uint16_t* indexPairs, const SColor* colors,
                             std::uint32_t vertexCount, std::uint32_t lineCount);
    /// Stretches those texels of the material's first texture over the destination. Null colours are white.
    virtual void draw2DRectangle(const core::recti& destination, const core::recti& source, const SColor* colors,
                                 const core::recti* clipArea) = 0;
    /// Covers the viewport whatever the transforms. Its colours run lower left, upper left, lower right, upper right.
    void drawFullScreenQuad(const SColor* colors);

    /// Cuts the destination to the area, and the source and the colours (which may be null) in proportion. False,
    /// with nothing changed, when destination and area do not touch.
    static bool clip(core::recti& destination, core::rectf& source, const core::recti& area, SColor* colors);

    // Lights and fog, which live in the global parameters

    /// A light beyond the maximum is ignored.
    void addDynamicLight(const boost::intrusive_ptr<CLight>& light);
    void deleteAllDynamicLights();
    /// Null beyond the count.
    boost::intrusive_ptr<CLight> getDynamicLight(std::uint16_t index) const;
    std::uint16_t getDynamicLightCount() const { return m_dynamicLightCount; }
    std::uint16_t getMaximalDynamicLightCount() const { return m_maxDynamicLights; }
    std::uint16_t getMaximalHardwareLightCount() const { return m_maxHardwareLights; }
    /// The black light that fills the unused places.
    const boost::intrusive_ptr<CLight>& getDefaultDynamicLight() const { return m_defaultLight; }
    void resetDefaultDynamicLight();

    std::uint16_t getFirstDynamicLightParameterId() const { return m_firstLightId; }
    std::uint16_t getSceneAmbientLightParameterId() const { return m_ambientLightId; }
    /// NoParameter for a slot that does not exist.
    std::uint16_t getFogColorParameterId(unsigned slot = 0) const { return getFogParameterId(slot, 0); }
    std::uint16_t getFogDensityParameterId(unsigned slot = 0) const { return getFogParameterId(slot, 1); }
    std::uint16_t getFogStartEndParameterId(unsigned slot = 0) const { return getFogParameterId(slot, 2); }

    // Resources

    /// Nothing is copied. Data that the buffer owns must come from new[].
    virtual boost::intrusive_ptr<IBuffer> createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size = 0,
                                                       void* data = nullptr, bool own = true) = 0;
    /// The registry that this driver's buffers enter, for the time when the graphics context is taken away.
    InterruptHandler& getInterruptHandler() { return m_interruptHandler; }
    const InterruptHandler& getInterruptHandler() const { return m_interruptHandler; }
    /// A buffer that owns a copy of the bytes, or as many zeroes when `data` is null.
    boost::intrusive_ptr<IBuffer> createBufferCopy(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, std::uint32_t size,
                                                   const void* data);
    /// An unregistered texture; null, and logged, when the driver cannot have one of that kind and size.
    boost::intrusive_ptr<ITexture> createTexture(const char* name, const STextureDesc& description);
    /// Draws one invisible point with the texture, for hardware that uploads only what is used.
    void forceCommitTexture(ITexture* texture);
    /// Whether a texture that has just been uploaded should be given to forceCommitTexture now.
    bool wantsForceCommit() const { return hasFeature(DriverFeature::ForceCommit) && !m_drawing && !m_pushingTarget; }
    /// Frees the renderers, default materials and textures that nothing else holds.
    virtual void removeUnused();

    /// Points the masked streams at memory for the vertices [first, end), for a caller that computes them.
    virtual E_DRIVER_ALLOCATION_RESULT getProcessBuffer(E_PROCESS_BUFFER_TYPE type, std::uint32_t first,
                                                        std::uint32_t end, std::uint32_t mask, CVertexStreams& streams,
                                                        CDriverBinding** binding, bool allocate);
    E_DRIVER_ALLOCATION_RESULT getProcessBuffer(E_PROCESS_BUFFER_TYPE type, std::uint32_t mask,
                                                scene::CMeshBuffer& buffer, bool allocate);
    virtual void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, CVertexStreams* streams, std::uint32_t first,
                                      std::uint32_t mask, CDriverBinding* binding);
    /// The caller owns the result.
    virtual CDriverBinding* createBinding();
    CDriverBinding* ensureBinding(CDriverBinding** slot);

    // Render targets and the screen

    /// These three give null when the driver has no such thing.
    virtual boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2di& size,
                                                                   E_PIXEL_FORMAT format) = 0;
    virtual boost::intrusive_ptr<IRenderTarget> createRenderTarget(const boost::intrusive_ptr<ITexture>& texture,
                                                                   std::uint32_t level = 0) = 0;
    virtual boost::intrusive_ptr<IMultipleRenderTarget> createMultipleRenderTarget() = 0;
    void unregisterRenderBuffer(IRenderBuffer* buffer);
    /// Unbinds every render buffer.
    void clearRenderBuffers();

    virtual bool pushRenderTarget(const boost::intrusive_ptr<IRenderTarget>& target);
    /// Returns the target that was current. The screen is never removed.
    virtual boost::intrusive_ptr<IRenderTarget> popRenderTarget();
    IRenderTarget* getCurrentRenderTarget() const { return m_targets.empty() ? nullptr : m_targets.back().get(); }
    std::size_t getRenderTargetCount() const { return m_targets.size(); }
    bool isDrawingToScreen() const { return m_targets.size() < 2; }
    IFramebuffer* getFramebuffer() const { return static_cast<IFramebuffer*>(m_targets.front().get()); }
    /// The viewport of the current target.
    const core::recti& getViewport() const { return m_targets.back()->getViewport(); }

    virtual void onResize(const core::dimension2di& windowSize);
    /// Confines the screen to a part of the frame buffer, in upright coordinates; the rest is cleared to black.
    void setFramebufferScreen(const core::recti& area);
    E_ORIENTATION getOrientation() const { return m_orientation; }
    void setOrientation(E_ORIENTATION orientation);

    /// Between the upright coordinates of the screen area and those of the frame buffer; T is int32_t or float.
    template <typename T>
    void screen2DevicePos(T& x, T& y) const;
    template <typename T>
    void device2ScreenPos(T& x, T& y) const;
    template <typename T>
    void screen2Device(core::rect<T>& area) const;
    template <typename T>
    void device2Screen(core::rect<T>& area) const;
    /// Turns clip space with the screen. Does nothing while an off-screen target is current.
    void fixUpProjectionMatrixOrientation(core::matrix4& projection) const;

    /// The current target as an R8G8B8 image, top row first; null when it cannot be read.
    virtual boost::intrusive_ptr<CImage> createScreenShot() = 0;
    bool captureFramebuffer(const boost::intrusive_ptr<ITexture>& texture, core::position2di destination,
                            core::recti source, std::uint8_t level, E_TEXTURE_CUBE_MAP_FACE face, bool flip);

    // Recovery from the loss of the graphics context, in this order

    virtual void resetTexturesLoader() = 0;
    virtual bool ReinitDriver() = 0;
    /// Rebuilds one program and moves on; false when none remains.
    virtual bool reloadShaders(SShaderIterator& iterator) = 0;
    /// Brings back one texture; false when none remains.
    virtual bool reloadTexturesData() = 0;

    /// Writes all cached state to the hardware again.
    virtual void restoreShadowState() = 0;
    /// The copies from which buffers are restored, by the driver's name for the buffer.
    virtual void registerBufferMap(std::uint32_t name, std::uint32_t target, std::uint32_t usage, std::uint32_t size,
                                   const void* data) = 0;
    virtual void ReloadbufferMap() = 0;
    virtual void unregisterBufferMap(std::uint32_t name) = 0;
    virtual void clearBufferMap() = 0;

    /// Make, and release, the buffers and streams that the driver itself draws with.
    void initImplementationDependentData();
    void clearImplementationDependentData();

    // For materials and their managers

    virtual void onMaterialDestroyed(CMaterial* material);
    virtual void onShaderDestroyed(IShader* shader);
    /// Lets go of the baker, of its material and of the copy of the last material set.
    void removeBatchBaker();

protected:
    struct SMaterialSelection {
        CMaterial* material = nullptr;
        std::uint8_t technique = NoTechnique;
        AttributeMaps maps = nullptr;
    };

    struct SBatchState {
        /// Draws of more vertices cost more to transform than to send.
        static constexpr std::uint32_t VertexLimit = 16;

        struct SCloneDeleter {
            void operator()(CMaterial* clone) const;
        };

        std::vector<boost::intrusive_ptr<scene::CAppendMeshBuffer>> ring;
        std::size_t ringIndex = 0;
        scene::CAppendMeshBuffer* current = nullptr;
        bool needsConfiguring = false;  ///< The current buffer may have another layout than the baker's.

        boost::intrusive_ptr<IBatchBaker> baker;
        boost::intrusive_ptr<CMaterial> material;

        /// A scratch copy of the material last set, which the caller may change before it draws.
        std::unique_ptr<CMaterial, SCloneDeleter> clone;
        CMaterial* cloneSource = nullptr;
        std::uint8_t cloneTechnique = NoTechnique;
        bool cloneIsBatchable = false;  ///< The batch material draws exactly what the clone would.
    };

    /// With `sharing`, that driver's managers and default light are used; it must outlive this one.
    IVideoDriver(IDevice* device, std::unique_ptr<IShaderManager> shaderManager, const IVideoDriver* sharing = nullptr);

    /// Registers the light and fog parameters; once, when the limits are known.
    void init(std::uint16_t maxHardwareLights, std::uint16_t maxDynamicLights, std::uint8_t stencilBits);
    /// Destroys the managers and all that they hold. A driver whose resources call back into it does this in its own
    /// destructor.
    void destroyResources();

    virtual bool drawImpl(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                          CDriverBinding** binding) = 0;
    virtual boost::intrusive_ptr<ITexture> createTextureImpl(const char* name, const STextureDesc& description) = 0;
    virtual bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>& texture,
                                        const core::position2di& destination, const core::recti& source,
                                        std::uint8_t level, E_TEXTURE_CUBE_MAP_FACE face, bool flip) = 0;
    /// Applies the first pass of the current technique: its states, its program and the material's values.
    virtual void commitCurrentMaterial() = 0;
    /// Applies that pass again for a material whose values have not changed.
    virtual void commitMaterialRenderer(CMaterialRenderer* renderer) = 0;
    virtual bool setViewportImpl(const core::recti& viewport) = 0;
    /// Draws what still relies on the current target, its viewport or the screen's geometry.
    virtual void beforeTargetChange() {}
    /// The screen area, the orientation or the window has changed.
    virtual void onScreenChanged() {}

    void setMaterialInternal(CMaterial* material, std::uint8_t technique, AttributeMaps maps);
    /// Returns the size that the screen area had.
    core::dimension2di setFramebufferScreenInternal(const core::recti& area);
    /// One rectangle in the plane z = 0, with corner colours in the order of the other helper draws.
    void drawQuads(const core::recti& destination, const core::rectf& texCoords, const SColor* colors);

    bool appendBatch(const CVertexStreams& streams, const CPrimitiveStream& primitives, CDriverBinding** binding);
    bool drawPendingBatch();
    void resetBatchMaterial(CMaterial* material, std::uint8_t technique);
    /// Bakes a draw, which must fit, onto the end of the current append buffer.
    void bakeIntoBatch(const CVertexStreams& streams, const CPrimitiveStream& primitives);
    /// Which stream feeds which shader input in that pass; valid until the next call.
    const VertexAttributeTable& getAttributeTable(const CVertexStreams& streams, unsigned pass) const;

    std::string m_name;
    std::string m_vendor;
    std::uint32_t m_features = DriverFeature::Texture2D;
    std::uint32_t m_textureUnitCount = 8;
    SFrameCounters m_frameCounters;

    SMaterialSelection m_current;
    SMaterialSelection m_committed;
    IShader* m_currentShader = nullptr;
    SBatchState m_batch;

    std::vector<IRenderBuffer*> m_renderBuffers;
    bool m_screenAreaChanged = false;
    bool m_drawing = false;

private:
    friend class IRenderTarget;

    struct SHelperGeometry;
    struct SHelperGeometryDeleter {
        void operator()(SHelperGeometry* geometry) const;
    };

    void findSharedParameters();
    void registerGlobalParameters();
    void releaseGlobalParameters();
    std::uint16_t getFogParameterId(unsigned slot, unsigned distance) const;
    SHelperGeometry& getHelperGeometry();
    void drawBorrowedVertices(CVertexStreams& streams, const void* vertices, std::uint32_t count,
                              E_PRIMITIVE_TYPE type);

    void setBatchedMaterial(CMaterial* material, std::uint8_t technique, AttributeMaps maps);
    bool fitsPendingBatch(const CMaterial& material, std::uint8_t technique, bool isCloneSource) const;
    void replaceBatchClone(CMaterial* material, std::uint8_t technique);
    bool canBatch(const CPrimitiveStream& primitives) const;
    void drawUnbatched(const CVertexStreams& streams, const CPrimitiveStream& primitives, CDriverBinding** binding);

    static inline VertexAttributeTable DefaultAttribMap;

    IDevice* m_device;
    InterruptHandler m_interruptHandler;
    std::unique_ptr<IShaderManager> m_shaderManager;
    std::unique_ptr<CMaterialRendererManager> m_ownRendererManager;
    std::unique_ptr<CTextureManager> m_ownTextureManager;
    std::unique_ptr<CGlobalMaterialParameterManager> m_ownGlobalParameters;
    CMaterialRendererManager* m_rendererManager = nullptr;
    CTextureManager* m_textureManager = nullptr;
    CGlobalMaterialParameterManager* m_globalParameters = nullptr;

    std::uint32_t m_options = DriverOption::Mipmaps;
    std::uint8_t m_stencilBits = 0;
    core::dimension2di m_maxTextureSize;
    CFPSCounter m_statistics;

    boost::intrusive_ptr<CLight> m_defaultLight;
    std::shared_ptr<SShadowVolumeMaterial> m_shadowVolumeMaterial;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> m_kept;
    boost::intrusive_ptr<ITimer> m_ownTimer;
    std::uint16_t m_dynamicLightCount = 0;
    std::uint16_t m_maxDynamicLights = 0;
    std::uint16_t m_maxHardwareLights = 0;
    std::uint16_t m_firstLightId = NoParameter;
    std::uint16_t m_ambientLightId = NoParameter;
    std::array<std::uint16_t, FogSlotCount> m_fogColorIds{NoParameter, NoParameter, NoParameter, NoParameter};

    std::vector<boost::intrusive_ptr<IRenderTarget>> m_targets;
    E_ORIENTATION m_orientation = E_ORIENTATION::Rotate0;
    bool m_pushingTarget = false;

    std::unique_ptr<SHelperGeometry, SHelperGeometryDeleter> m_helpers;
    std::vector<boost::intrusive_ptr<IBuffer>> m_processBufferPool;
};

/// Sets the colour mask of the driver to which the material's renderer belongs.
void setColorMask(const boost::intrusive_ptr<CMaterial>& material, bool red, bool green, bool blue, bool alpha = true);

/// Sets or clears driver options for a scope.
class CScopedDriverOption {
public:
    CScopedDriverOption(IVideoDriver& driver, std::uint32_t option, bool on)
        : m_driver(driver), m_option(option), m_wasOn(driver.hasOption(option)) {
        if (on != m_wasOn) driver.setOption(option, on);
    }
    ~CScopedDriverOption() {
        if (m_driver.hasOption(m_option) != m_wasOn) m_driver.setOption(m_option, m_wasOn);
    }
    CScopedDriverOption(const CScopedDriverOption&) = delete;
    CScopedDriverOption& operator=(const CScopedDriverOption&) = delete;

private:
    IVideoDriver& m_driver;
    std::uint32_t m_option;
    bool m_wasOn;
};

template <class T>
T& IVideoDriver::kept() {
    for (const auto& entry : m_kept)
        if (entry.first == std::type_index(typeid(T))) return *static_cast<T*>(entry.second.get());
    auto made = std::make_shared<T>();
    T& object = *made;
    m_kept.emplace_back(std::type_index(typeid(T)), std::move(made));
    return object;
}

}  // namespace kelvor::video
