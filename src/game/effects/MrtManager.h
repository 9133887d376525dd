#pragma once

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace kelvor::video {
class CMaterial;
class CMaterialRenderer;
class IMultipleRenderTarget;
class IRenderBuffer;
class ITexture;
class IVideoDriver;
}  // namespace kelvor::video

/// A full-screen post effect: the scene is drawn into a 512 x 512 off-screen target, which is then stretched over
/// the screen, once plainly and once through the effect's material (the sepia look of the memories). One for each
/// named effect; the game state owns them. It holds references on everything it makes and must not outlive the
/// driver.
class MrtManager {
public:
    /// The side of the square target.
    static constexpr int kTargetSize = 512;

    explicit MrtManager(kelvor::video::IVideoDriver* driver);
    ~MrtManager();
    MrtManager(const MrtManager&) = delete;
    MrtManager& operator=(const MrtManager&) = delete;

    void SetName(const char* name) { m_name = name ? name : ""; }
    const std::string& GetName() const { return m_name; }

    /// Makes the target and the materials. The effect comes from the scene file, on the OpenGL ES 2.0 driver only;
    /// without it the copy is drawn twice. The width and height are not used: the screen's size is read from the
    /// driver. False when the driver could make no target; drawing then does nothing.
    bool Init(const char* sceneFile, const char* effectName, int width, int height);
    /// Gives everything back to the driver.
    void UnInit();
    /// The scene that follows goes into the target; the frame's clear that follows clears it.
    void PreDraw();
    /// Back to the screen, and the target stretched over it.
    void PostDraw();
    void Reload() {}
    void Update() {}
    void animatorJumpTo(int) {}
    void animatorContinue() {}

    kelvor::video::ITexture* ColorTarget() const { return m_colorTarget.get(); }
    bool HasEffect() const { return m_effectMaterial != nullptr; }

private:
    kelvor::video::IVideoDriver* m_driver;
    std::string m_name;
    boost::intrusive_ptr<kelvor::video::IMultipleRenderTarget> m_frameBuffer;
    boost::intrusive_ptr<kelvor::video::ITexture> m_colorTarget;
    boost::intrusive_ptr<kelvor::video::IRenderBuffer> m_depthBuffer;
    boost::intrusive_ptr<kelvor::video::CMaterial> m_copyMaterial;
    boost::intrusive_ptr<kelvor::video::CMaterial> m_effectMaterial;
    boost::intrusive_ptr<kelvor::video::CMaterialRenderer> m_effectRenderer;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_pushed = false;
};
