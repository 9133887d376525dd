#pragma once

#include "kelvor/video/gles2/CCommonGLDriver.h"
#include "kelvor/video/gles2/CTransformCache.h"
#include "kelvor/video/gles2/glsl/CGLSLShaderManager.h"
#include "kelvor/video/material/pass/SRenderPass.h"

namespace kelvor::video {

class CGLSLShader;

/// The layer of the OpenGL driver that draws: pass by pass it selects the program, feeds its uniforms
/// (UniformUpload.cpp) and its vertex inputs, and issues the draw call.
class CProgrammableGLDriver : public CCommonGLDriver {
public:
    E_DRIVER_TYPE getDriverType() const override { return E_DRIVER_TYPE::Programmable; }
    std::uint32_t getShaderLanguageVersion() const { return m_shaderHandler.getShaderLanguageVersion(); }

    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override {
        return m_transforms[static_cast<std::size_t>(state)];
    }
    /// The projection differs from the caller's: see fixUpProjectionMatrix.
    const core::matrix4& getTransformForShader(E_TRANSFORMATION_STATE state);

    bool reloadShaders(IShaderManager::SIterator& iterator) override;
    void restoreShadowState() override;

protected:
    explicit CProgrammableGLDriver(IDevice* device);

    bool doVersionCheck() override { return m_shaderHandler.doVersionCheck(m_capabilities.version); }
    bool driverInit() override {
        return CCommonGLDriver::driverInit() && m_shaderHandler.initShaderHandler(getShaderManager());
    }
    void refreshProjection() override;
    bool drawImpl(const CVertexStreams& streams, const CPrimitiveStream& primitives, CDriverBinding** binding) override;
    void commitCurrentMaterial() override;
    void commitMaterialRenderer(CMaterialRenderer*) override { commitCurrentMaterial(); }

private:
    std::span<const SRenderPass> getCurrentPasses() const;
    /// Applies what stays put between draws: the states, the program and the material's plain values.
    void commitCurrentMaterialImpl(const SRenderPass& pass);
    bool commitShader(CGLSLShader& program);
    bool drawPass(const SRenderPass& pass, const CVertexStreams& streams, const CPrimitiveStream& primitives,
                  const VertexAttributeTable& attributes);
    /// Everything a draw of the pass needs before its arrays. False when the pass has no program to draw with.
    bool commitPassParameters(const SRenderPass& pass, const CVertexStreams& streams,
                              const VertexAttributeTable& attributes);

    /// The material's plain values, which stay put between draws.
    void commitCurrentMaterialDirectParameters(const SRenderPass& pass);
    /// What may differ from draw to draw: the material's textures and lights, the global values and the automatic
    /// ones.
    void commitCurrentMaterialIndirectParameters(const SRenderPass& pass, const CVertexStreams& streams,
                                                 const VertexAttributeTable& attributes);
    /// Sends the values that the bindings name, from a material or from the global table. `nextUnit` counts the
    /// texture units that the pass has used.
    template <typename Owner>
    void commitCurrentMaterialParametersAux(const SRenderPass& pass, std::span<const SShaderParameterBinding> bindings,
                                            const Owner& owner, unsigned& nextUnit);
    void commitTextures(CGLSLShader& program, std::size_t uniform, const SShaderParameterDef& parameter,
                        const std::byte* values, unsigned& nextUnit);
    /// The texture to sample for a parameter: its own, or a placeholder when it is missing or its upload has failed.
    /// Null when not even a placeholder can be had.
    CTextureBase* getTextureParameter(ITexture* texture, E_TEXTURE_TYPE type);
    void setTexture(unsigned unit, CTextureBase& texture, E_TEXTURE_TYPE type);
    /// The values that the driver works out: transforms and what derives from them, the viewport, the time. The
    /// world transform of a draw whose positions are quantized includes their decoding.
    void commitCurrentMaterialAutomaticParameters(CGLSLShader& program, const CVertexStreams& streams,
                                                  const VertexAttributeTable& attributes);
    void commitAutomaticValue(CGLSLShader& program, std::size_t uniform);

    CGLSLShaderHandler m_shaderHandler;
    std::array<core::matrix4, TransformationStateCount> m_transforms;
    CTransformCache m_matrices;
    /// Only compared, never read: a new pass at the same address is marked as changed.
    const SRenderPass* m_appliedPass = nullptr;
};

}  // namespace kelvor::video
