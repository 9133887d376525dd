#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/records/EffectRecords.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <vector>

// Renderers from effect records, materials from material records. The factory's defaults call these.

namespace kelvor::collada {

/// The effects that one renderer is built from: the first is the effect itself, the others extend it with
/// techniques and parameters (CColladaFactory::getAdditionalEffects).
struct SEffectList {
    struct Entry {
        CColladaDatabase database;
        SEffect* effect;
    };
    std::vector<Entry> effects;
};

/// Builds and registers the renderer of that name, by the profile that the driver draws. Null for a driver that
/// draws no profile, or when the build fails ("failed to create material renderer %s" is then logged).
boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase& database,
                                                                      video::IVideoDriver* driver, const char* name,
                                                                      SEffectList& effects, CRootSceneNode* root);

/// Sets a renderer parameter's default from an effect parameter. False, with the reason logged, when the value does
/// not fit the parameter.
bool setMaterialParameter(const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, std::uint16_t parameter,
                          const SNewParam* value, CRootSceneNode* root);

/// A material of the renderer with the record's values.
boost::intrusive_ptr<video::CMaterial> createMaterial(const CColladaDatabase& database, video::IVideoDriver* driver,
                                                      const boost::intrusive_ptr<video::CMaterialRenderer>& renderer,
                                                      SMaterial* material, CRootSceneNode* root);

/// Whether a value stored with that code can set a parameter of that value type.
bool isParameterTypeValidSourceFor(std::uint8_t valueType, SParam::E_TYPE code);

}  // namespace kelvor::collada
