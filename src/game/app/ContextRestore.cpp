/*
 * Rebuilds the driver's shaders and textures over several frames, with the host's restoreStep
 * keeping the place between them. Step 0 pauses the sounds and blanks the screen, step 1 resets
 * the driver and reloads the shaders, and later steps reload textures until the driver reports no
 * more. Then the game resumes and the step returns to 0, ready for another loss.
 */
#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/data/GameState.h"
#include "game/data/Host.h"
#include "game/data/M_State.h"
#include "game/flow/GameFlow.h"
#include "game/sound/KiruSoundManager.h"
#include "kelvor/video/driver/IVideoDriver.h"

// After the host lost the OpenGL context: one step a frame, so that the waiting animation keeps moving.

namespace {

constexpr kelvor::video::SColor kOpaqueBlack{0, 0, 0, 255};
/// From this step on, the restore screen shows the waiting animation.
constexpr int kFirstAnimatedStep = 4;

}  // namespace

void Application::UpdateResumeManager() {
    if (nativeGet_DeviceLockState() == 0) return;

    const int step = hostWords().restoreStep;
    if (step == 0) {
        if (KiruSoundManager* sounds = KiruSoundManager::instance()) sounds->PauseAllSounds();
        m_driver->beginScene2D();
        m_driver->setClearColor(kOpaqueBlack);
        m_driver->clearBuffers(kelvor::video::ClearBuffer::Color);
        m_driver->endScene2D();
        hostWords().restoreStep = 1;
        return;
    }
    if (step == 1) {
        // Both flags are still true after an earlier restore; left so, step 2 would resume without
        // reloading a texture.
        TextureLoadingDone = false;
        ShaderLoadingDone = false;
        m_driver->resetTexturesLoader();
        m_driver->ReinitDriver();
        hostWords().restoreStep = 2;
        SetOrientation(m_orientation);
        m_driver->setOrientation(static_cast<kelvor::video::E_ORIENTATION>(m_orientation));
        // The iterator carries the position from call to call, so the shaders are all reloaded
        // within this frame.
        kelvor::video::IVideoDriver::SShaderIterator shaders{};
        while (m_driver->reloadShaders(shaders)) continue;
        ShaderLoadingDone = true;
        DrawResumeScreenManager();
        return;
    }
    if (!TextureLoadingDone) reloadNextTexture();
    if (TextureLoadingDone && ShaderLoadingDone) {
        hostWords().contextLost = 0;
        ResumeGame();
        hostWords().restoreStep = 0;
        return;
    }
    // Raised before drawing: the frame that enters with step 3 draws with 4, the first to show the
    // animation.
    ++hostWords().restoreStep;
    DrawResumeScreenManager();
}

void Application::reloadNextTexture() {
    // True means more calls are needed, so the flag stays false until a later frame.
    if (m_driver->reloadTexturesData()) return;
    // The post effects drew into targets of the lost context.
    if (GameFlow* game = GameFlow::running(); game && m_state == game) game->levelLook().RestorePostEffect();
    TextureLoadingDone = true;
}

void Application::DrawResumeScreenManager() {
    m_driver->beginScene2D();
    m_driver->setClearColor(kOpaqueBlack);
    m_driver->clearBuffers(kelvor::video::ClearBuffer::Color);
    if (m_state && hostWords().restoreStep >= kFirstAnimatedStep) m_state->DrawSplash(true);
    m_driver->endScene2D();
}
