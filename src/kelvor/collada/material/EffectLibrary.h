#pragma once

#include "kelvor/video/material/IEffectLibrary.h"

namespace kelvor::collada {

/// How the video layer reaches effects in scene files: through the cache of loaded files.
class CEffectLibrary : public video::IEffectLibrary {
public:
    std::unique_ptr<video::IEffectFile> open(const char* path, CColladaFactory* factory) override;
    std::string findEffectFile(const char* effectName) const override;
};

}  // namespace kelvor::collada
