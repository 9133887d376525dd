#pragma once

#include "kelvor/video/material/IEffectLibrary.h"

namespace support {

/// The engine's way to scene files while it lives: "X.zozi" is built from the sample's effect text "X.effects" and
/// its shaders, as the sample builder would have written it.
class SampleEffects : public kelvor::video::IEffectLibrary {
public:
    SampleEffects();
    ~SampleEffects() override;

    std::unique_ptr<kelvor::video::IEffectFile> open(const char* path, kelvor::collada::CColladaFactory*) override;
    std::string findEffectFile(const char*) const override { return {}; }

private:
    kelvor::video::IEffectLibrary* m_previous;
};

}  // namespace support
