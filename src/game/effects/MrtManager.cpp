/*
 * Redirects a frame's scene into an off-screen texture and then draws that texture over the screen
 * in two passes. Init builds the target and materials, PreDraw pushes the target on the driver,
 * and PostDraw pops it before drawing, so the two calls must bracket the scene. Both materials
 * sample the same colour texture. The pushed flag ties these steps together, and UnInit reads it
 * too when teardown falls between them.
 */
#include "game/effects/MrtManager.h"

#include "game/data/Singleton.h"
#include "kelvor/core/SCreationParameters.h"
#include "kelvor/video/driver/DriverTypes.h"
#include "kelvor/video/driver/IRenderTarget.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/IEffectLibrary.h"
#include "kelvor/video/material/MaterialTypes.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"

#include <cstdio>
#include <string>

namespace {

namespace video = kelvor::video;

/// The colour targets that the running application made; the count numbers their texture names.
struct ColorTargets final : Singleton<ColorTargets> {
    // Goes up on each Init that gets past the driver check, even one that then fails, and is not
    // lowered by UnInit. Names therefore run MRTColorTarget__0, MRTColorTarget__1 and so on
    // without repeating a live one.
    unsigned made = 0;
};
using Attachment = video::IRenderTarget::E_ATTACHMENT_TYPE;

/// The copy is drawn with the engine's plain textured material.
constexpr video::E_MATERIAL_TYPE kCopyMaterial = video::E_MATERIAL_TYPE::UnlitTexturedBlend;
constexpr std::uint32_t kDriverTypeLowBits = 0x7;
constexpr int kClearAll = -1;

/// Sets the first texture parameter of the material's renderer.
void setFirstTexture(video::CMaterial& material, const boost::intrusive_ptr<video::ITexture>& texture) {
    const auto& renderer = material.getMaterialRenderer();
    // A material without a renderer, or whose renderer has no such parameter, is left as it was.
    if (!renderer) return;
    const std::uint16_t id = renderer->getParameterID(video::E_SHADER_PARAMETER_TYPE::Texture, 0);
    if (id != video::InvalidParameterID) material.setParameter(id, 0, texture);
}

}  // namespace

MrtManager::MrtManager(video::IVideoDriver* driver) : m_driver(driver) {}

MrtManager::~MrtManager() {
    UnInit();
}

bool MrtManager::Init(const char* sceneFile, const char* effectName, int, int) {
    if (!m_driver) return false;
    // Measured from the target current at this moment, so Init must run while the screen is
    // current, not between PreDraw and PostDraw.
    const kelvor::core::dimension2di screen = m_driver->getCurrentRenderTarget()
                                                  ? m_driver->getCurrentRenderTarget()->getSize()
                                                  : kelvor::core::dimension2di{};
    m_screenWidth = screen.width;
    m_screenHeight = screen.height;

    char textureName[32];
    std::snprintf(textureName, sizeof textureName, "MRTColorTarget__%d",
                  static_cast<int>(ColorTargets::GetInstance()->made++));
    {
        // The inner block limits the option to the two creations below.
        const video::CScopedDriverOption noMipmaps(*m_driver, video::DriverOption::Mipmaps, false);
        m_colorTarget = m_driver->getTextureManager()->addTexture(textureName,
                                                                  {.format = video::E_PIXEL_FORMAT::R8G8B8A8,
                                                                   .width = kTargetSize,
                                                                   .height = kTargetSize,
                                                                   .isRenderTarget = true},
                                                                  false);
        m_depthBuffer = m_driver->createRenderBuffer({kTargetSize, kTargetSize}, video::E_PIXEL_FORMAT::DEPTH32);
    }
    m_frameBuffer = m_driver->createMultipleRenderTarget();
    if (!m_colorTarget || !m_depthBuffer || !m_frameBuffer ||
        !m_frameBuffer->addTarget(Attachment::Color, m_colorTarget) ||
        !m_frameBuffer->addTarget(Attachment::Depth, m_depthBuffer)) {
        // Releases whatever was made so far; the null frame buffer then makes PreDraw return at
        // once.
        UnInit();
        return false;
    }

    m_copyMaterial = m_driver->getMaterialRendererManager()->createMaterialInstance(kCopyMaterial);
    if (m_copyMaterial) setFirstTexture(*m_copyMaterial, m_colorTarget);

    const bool shaderDriver = (static_cast<std::uint32_t>(m_driver->getDriverType()) & kDriverTypeLowBits) == 0;
    // The effect is optional: a failure in here leaves its material null and Init still succeeds.
    if (shaderDriver && sceneFile && effectName && video::EffectLibrary) {
        if (const auto file = video::EffectLibrary->open(m_driver, sceneFile, nullptr)) {
            m_effectRenderer = file->constructEffect(*m_driver, effectName);
            m_effectMaterial = video::CMaterial::allocate(m_effectRenderer);
            if (m_effectMaterial) setFirstTexture(*m_effectMaterial, m_colorTarget);
        }
    }
    return true;
}

void MrtManager::UnInit() {
    // A target still pushed has to leave the driver's stack before its references are dropped.
    if (m_pushed && m_driver) m_driver->popRenderTarget();
    m_pushed = false;
    m_copyMaterial = nullptr;
    m_effectMaterial = nullptr;
    m_effectRenderer = nullptr;
    if (m_colorTarget && m_driver) m_driver->getTextureManager()->removeTexture(m_colorTarget.get());
    m_colorTarget = nullptr;
    m_frameBuffer = nullptr;
    m_depthBuffer = nullptr;
    // Comes last, once the references above are gone. A repeated UnInit finds only null members
    // and no pushed target.
    if (m_driver) m_driver->removeUnused();
}

void MrtManager::PreDraw() {
    // A second call before PostDraw pushes nothing, so one pop stays enough.
    if (!m_driver || !m_frameBuffer || m_pushed) return;
    // If the push fails, PostDraw does nothing either.
    m_pushed = m_driver->pushRenderTarget(m_frameBuffer);
}

void MrtManager::PostDraw() {
    if (!m_driver || !m_pushed) return;
    m_driver->popRenderTarget();
    m_pushed = false;
    // The square is stretched without keeping its proportions: on a 1024 x 768 screen, by 2 across
    // and 1.5 down.
    const kelvor::core::recti screen{0, 0, m_screenWidth, m_screenHeight};
    const kelvor::core::recti source{0, 0, kTargetSize, kTargetSize};
    const video::SColor white[4] = {
        {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    m_driver->beginScene2D();
    m_driver->setMaterial(m_copyMaterial);
    // The target is already popped, so this clears what lies beneath it and not the scene's
    // texture.
    m_driver->clearBuffers(kClearAll);
    m_driver->draw2DRectangle(screen, source, white, nullptr);
    // Without an effect the copy material stays set for the second pass.
    if (m_effectMaterial) m_driver->setMaterial(m_effectMaterial);
    m_driver->draw2DRectangle(screen, source, white, nullptr);
    m_driver->endScene2D();
}
