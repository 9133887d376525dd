#pragma once

#include "kelvor/video/material/IEffectLibrary.h"

namespace kelvor::collada {

/// How the video layer reaches effects in scene files: through the cache of files loaded for the driver.
class CEffectLibrary : public video::IEffectLibrary {
public:
    std::unique_ptr<video::IEffectFile> open(video::IVideoDriver* driver, const char* path,
                                             CColladaFactory* factory) override;
    std::string findEffectFile(video::IVideoDriver* driver, const char* effectName) const override;
};

}  // namespace kelvor::collada
