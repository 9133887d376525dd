/*
 * Opens scene files as sources of effects and finds which loaded file holds a named effect. An
 * opened file keeps its own database handle, and constructEffect looks the name up there before
 * building a renderer, so an unknown name gives null and builds nothing. Both entry points go
 * through the driver's CResFileManager.
 */
#include "kelvor/collada/material/EffectLibrary.h"

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/video/material/CMaterialRenderer.h"

namespace kelvor::collada {

namespace {

class CEffectFile : public video::IEffectFile {
public:
    explicit CEffectFile(CColladaDatabase database) : m_database(std::move(database)) {}

    boost::intrusive_ptr<video::CMaterialRenderer> constructEffect(video::IVideoDriver& driver,
                                                                   const char* name) override {
        SEffect* effect = m_database.getEffect(name);
        return effect ? m_database.constructEffect(&driver, effect, nullptr) : nullptr;
    }

private:
    CColladaDatabase m_database;
};

}  // namespace

std::unique_ptr<video::IEffectFile> CEffectLibrary::open(video::IVideoDriver* driver, const char* path,
                                                         CColladaFactory* factory) {
    // A null factory means the default one, so callers need a factory only to change how things
    // are constructed.
    CColladaDatabase database(CResFileManager::of(driver), path, factory ? factory : &CColladaDatabase::DefaultFactory);
    if (!database) return nullptr;
    return std::make_unique<CEffectFile>(std::move(database));
}

std::string CEffectLibrary::findEffectFile(video::IVideoDriver* driver, const char* effectName) const {
    CResFileManager* manager = CResFileManager::of(driver);
    if (!manager || !effectName) return {};
    // The first file in the manager's order wins when several define the same effect.
    for (CResFile* file : manager->getFiles()) {
        if (findById(file->getRoot()->effects, effectName)) return file->getName();
    }
    return {};
}

}  // namespace kelvor::collada
