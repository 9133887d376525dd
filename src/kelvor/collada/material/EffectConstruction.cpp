/*
 * Builds renderers, materials and vertex attribute maps from a scene file's effect and material
 * records. The factory methods at the end are the way in: createMaterial() asks the root for a
 * held material, then finds a renderer by name or builds one from a list of effects, then fills a
 * new material with the record's values. The driver type picks the profile whose techniques,
 * parameters and bindings go to the renderer manager. Renderer defaults and material values both
 * pass through setValue(), which tests element count and type before it writes. An attribute map
 * needs a finished material and its mesh.
 */
#include "kelvor/collada/material/EffectConstruction.h"

#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/material/shader/IShader.h"
#include "kelvor/video/material/shader/IShaderManager.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/ITexture.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace kelvor::collada {

namespace {

using video::CMaterial;
using video::CMaterialRenderer;
using video::CMaterialRendererManager;
using video::E_DRIVER_TYPE;
using video::E_SHADER_PARAMETER_TYPE;
using Value = video::E_SHADER_PARAMETER_VALUE_TYPE;
using Code = SParam::E_TYPE;
template <class T>
using Ref = boost::intrusive_ptr<T>;

// Indexed by the number of a type code, so the order must follow SParam::E_TYPE. The same holds
// for ConvertedAs.
constexpr std::array<const char*, SParam::TypeCount> CodeNames = {
    "int",         "int2",     "int3",     "int4",     "float",     "float2",    "float3",
    "float4",      "float2x2", "float3x3", "float4x4", "sampler2D", "sampler3D", "samplerCube",
    "samplerRect", "color",    "colorf",   "light",    "surface",   "url",       "technique"};

// The value type under which setValue() hands data to setParameterCvt(). The Unknown entries, for
// surface, url and technique, do not get that far: isParameterTypeValidSourceFor() accepts surface
// and technique for nothing and url for lights alone, which have a case of their own.
constexpr std::array<Value, SParam::TypeCount> ConvertedAs = {
    Value::Int,       Value::Int2,        Value::Int3,        Value::Int4,     Value::Float,    Value::Float2,
    Value::Float3,    Value::Float4,      Value::Float2x2,    Value::Float3x3, Value::Float4x4, Value::Sampler2D,
    Value::Sampler3D, Value::SamplerCube, Value::SamplerRect, Value::Color,    Value::Colorf,   Value::Light,
    Value::Unknown,   Value::Unknown,     Value::Unknown};

// Code 5 becomes 1 << 5 = 32. A set of codes fits in one word as long as the codes stay below 32.
constexpr std::uint32_t bitOf(Code code) {
    return 1u << static_cast<std::uint32_t>(code);
}

template <class... Codes>
constexpr std::uint32_t bits(Codes... codes) {
    return (bitOf(codes) | ...);
}

std::string format(const char* pattern, const char* a, const char* b, const char* c = "", const char* d = "") {
    // The texts come from files: they are arguments, never the pattern.
    char line[512];
    // snprintf stops after 511 characters and adds the closing zero, so a long name from a file
    // shortens the message and cannot overrun the buffer. Patterns with two %s leave c and d
    // unused, which printf functions allow.
    std::snprintf(line, sizeof line, pattern, a, b, c, d);
    return line;
}

// Masks over the driver type. No two share a bit: 0x7 is bits 0 to 2, 0x18 bits 3 and 4, 0x60 bits
// 5 and 6, 0x300 bits 8 and 9. For a type with a single bit set, the order of the tests therefore
// does not matter.
constexpr std::uint32_t DesktopBits = 0x7, ProgrammableBits = 0x18, OtherBits = 0x60, LaterBits = 0x300;

bool hasBits(E_DRIVER_TYPE type, std::uint32_t bits) {
    return (static_cast<std::uint32_t>(type) & bits) != 0;
}

// Null means a single value. RecordWalk::parameter() sizes its proof by the same rule, and the two
// must agree, or a value would be read further than it was proved.
std::uint32_t elementCountOf(const res::Ptr<std::uint32_t>& count) {
    return count ? *count : 1;
}

/// What setting a value needs of effect and material parameters alike.
struct SValue {
    const char* name;
    Code code;
    std::uint32_t elements;
    // Borrowed from the record, like the name, so the view is good only while the record lives.
    const void* data;
};

template <class Param>
SValue valueOf(const Param& param) {
    return {param.name.c_str(), param.type, elementCountOf(param.elementCount), param.value.get()};
}

// Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix in row as well as column order, and i %
// 5 == 0 picks them out. The comparison is exact: 0.9999 on the diagonal is no identity.
bool isIdentity(const float* values) {
    for (int i = 0; i < 16; ++i) {
        if (values[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
    }
    return true;
}

// Serves renderers and materials alike, as both offer the calls used here. The target's definition
// decides how many elements are wanted and how the data is read. A missing definition gives false
// without a message, while too few elements or a type that does not fit are logged under owner and
// name.
template <class Target>
bool setValue(const Ref<Target>& target, const char* owner, std::uint16_t parameter, const SValue& value,
              CRootSceneNode* root) {
    const video::SShaderParameterDef* def = target->getParameterDef(parameter);
    if (!def) return false;
    // Too many elements are accepted, too few are not: an array of 4 samplers takes the first 4 of
    // 6, but a value of 3 would have the loop below read past its end.
    if (value.elements < def->ArraySize) {
        os::Printer::log(format("Not enough elements in parameter array \"%s/%s\"", owner, value.name).c_str(),
                         ELL_ERROR);
        return false;
    }
    // Has to pass before the switch, whose cases cast the data by the parameter's type and not by
    // the value's own.
    if (!isParameterTypeValidSourceFor(static_cast<std::uint8_t>(def->ValueType), value.code)) {
        const char* wanted = def->ValueType == Value::Unknown ? "unknown" : video::getName(def->ValueType);
        os::Printer::log(format("parameter type mismatch when setting \"%s/%s\": want %s, got %s", owner, value.name,
                                wanted, CodeNames[static_cast<std::uint32_t>(value.code)])
                             .c_str(),
                         ELL_ERROR);
        return false;
    }
    const std::uint32_t count = def->ArraySize;
    switch (def->ValueType) {
    case Value::Float2x2:
    case Value::Float3x3: return true;
    case Value::Float4x4: {
        const auto* floats = static_cast<const float*>(value.data);
        for (std::uint32_t i = 0; i < count; ++i, floats += 16) {
            if (isIdentity(floats)) continue;
            core::matrix4 matrix;
            std::memcpy(matrix.pointer(), floats, sizeof(float) * 16);
            target->setParameter(parameter, i, matrix);
        }
        return true;
    }
    case Value::Sampler2D:
    case Value::Sampler3D:
    case Value::SamplerCube:
    case Value::SamplerRect: {
        const auto* samplers = static_cast<const res::Ptr<SSampler>*>(value.data);
        for (std::uint32_t i = 0; i < count; ++i) {
            const SSampler* sampler = samplers[i].get();
            const SImage* image = sampler ? sampler->image.get() : nullptr;
            // A missing sampler or image leaves this element as it was, and the elements after it
            // are still set.
            if (!image) continue;
            const Ref<video::ITexture> texture(image->texture.get());
            target->setParameter(parameter, i, def->ValueType, &texture);
        }
        return true;
    }
    case Value::Light: {
        const auto* urls = static_cast<const res::String*>(value.data);
        for (std::uint32_t i = 0; i < value.elements; ++i) {
            // An empty text or a bare "#" ends the list: of "#a", "#", "#b" only "#a" is handed
            // on. The root gets the URL together with the target, parameter and element, to be
            // resolved later. Without a root nothing is noted.
            if (urls[i].empty() || urls[i] == "#") break;
            if (root) root->addURLToResolve(target, parameter, i, urls[i]);
        }
        return true;
    }
    default: {
        // The step is the size of the value's own type, not of the parameter's. A float3 parameter
        // that reads float4 elements has to step over 4 floats, or its second element would begin
        // with the last component of the first.
        const std::uint32_t stride = SParam::getSize(value.code);
        return target->setParameterCvt(parameter, ConvertedAs[static_cast<std::uint32_t>(value.code)], value.data,
                                       static_cast<int>(stride));
    }
    }
}

// Profiles

/// The programmable profile, which the OpenGL ES 2 driver draws: its passes run the shader files that they name.
struct SProfileGLES2Traits {
    using States = SRenderStatesProgrammable;

    static SProfile<States>& getProfile(SEffect& effect) { return effect.programmable; }

    static Ref<video::IShader> createShader(video::IVideoDriver& driver, const SPass<States>& pass) {
        io::IFileSystem* files = driver.getFileSystem();
        if (!files) return nullptr;
        const SRenderStatesProgrammable& states = pass.states;
        const auto vertex = files->createAndOpenFile(states.vertexShader.c_str());
        const auto fragment = files->createAndOpenFile(states.fragmentShader.c_str());
        // Both files must open, or the pass gets no shader. createMaterialRendererForProfile()
        // still adds such a pass and then logs each of its bindings as an invalid symbol, since
        // there is no shader to ask.
        if (!vertex || !fragment) return nullptr;
        // The defines are part of the key, so that the same two files with other defines get
        // another key.
        const std::string key = std::string(states.vertexShader.view()) + std::string(states.vertexDefines.view()) +
                                std::string(states.fragmentShader.view()) + std::string(states.fragmentDefines.view());
        return driver.getShaderManager()->createShader(key.c_str(), vertex.get(), states.vertexDefines.c_str(),
                                                       fragment.get(), states.fragmentDefines.c_str());
    }
};

/// The fixed-function profile, which the driver that draws nothing takes: an empty shader for each pass.
struct SProfileNullTraits {
    using States = SRenderStatesGLES;

    static SProfile<States>& getProfile(SEffect& effect) { return effect.fixedFunction; }

    static Ref<video::IShader> createShader(video::IVideoDriver& driver, const SPass<States>&) {
        // One counter shared by all calls, so that consecutive passes get different names. The
        // remainder keeps a name to six digits, which fit in 8 bytes with the closing zero; after
        // 999999 the names begin again at 0.
        static int shaderName = 0;
        char name[8];
        std::snprintf(name, sizeof name, "%d", shaderName++ % 1000000);
        return driver.getShaderManager()->createShader(name, "", "", "", "");
    }
};

// Feeds the manager in a fixed order: for each effect the techniques with their passes, then the
// parameters, then the bindings, which need the ids of both. Earlier effects in the list win,
// since a technique or parameter that one of them has added is looked up by name and reused. The
// defaults are set last, on the finished renderer. Returns null for an empty list or when the
// manager yields no renderer.
template <class Traits>
Ref<CMaterialRenderer> createMaterialRendererForProfile(video::IVideoDriver& driver, const char* name,
                                                        SEffectList& list, CRootSceneNode* root) {
    using States = typename Traits::States;
    if (list.effects.empty()) return nullptr;
    CMaterialRendererManager& manager = *driver.getMaterialRendererManager();
    video::CGlobalMaterialParameterManager& globals = *driver.getGlobalMaterialParameterManager();
    using TechniqueID = CMaterialRendererManager::TechniqueID;
    using ParameterID = CMaterialRendererManager::ParameterID;

    if (manager.beginMaterialRenderer(name, true)) {
        for (std::size_t k = 0; k < list.effects.size(); ++k) {
            SProfile<States>& profile = Traits::getProfile(*list.effects[k].effect);
            std::vector<TechniqueID> techniques(profile.techniques.size());
            std::vector<std::vector<Ref<video::IShader>>> shaders(profile.techniques.size());
            bool anyBindings = false;
            for (std::size_t t = 0; t < profile.techniques.size(); ++t) {
                STechnique<States>& technique = profile.techniques[t];
                if (k > 0) techniques[t] = manager.getTechniqueID(technique.name.c_str());
                // A technique that an earlier effect has added is not built again. Its entry in
                // shaders stays empty, which is how the binding loop further down knows to leave
                // it alone.
                if (techniques[t] || !manager.beginTechnique(technique.name.c_str(), true)) continue;
                for (SPass<States>& pass : technique.passes) {
                    shaders[t].push_back(Traits::createShader(driver, pass));
                    manager.addRenderPass(shaders[t].back(),
                                          video::detail::renderpass::SRenderState(pass.states.renderState));
                    anyBindings = anyBindings || !pass.bindings.empty();
                }
                techniques[t] = manager.endTechnique(profile.parameters.empty());
            }
            // An effect without parameters can still bind global ones, so both must be missing
            // before the rest is skipped. anyBindings covers the passes just built, not those of
            // reused techniques.
            if (profile.parameters.empty() && !anyBindings) continue;

            std::vector<ParameterID> parameters(profile.parameters.size());
            for (std::size_t i = 0; i < profile.parameters.size(); ++i) {
                const SNewParam& param = profile.parameters[i];
                if (param.dimensionCount > 1) {
                    os::Printer::log(
                        format("%s/%s: multidimensional parameters not supported yet", name, param.name.c_str())
                            .c_str(),
                        ELL_WARNING);
                }
                // Each declared parameter gets its id at its own position, whether found or added,
                // because bindings refer to parameters by that position.
                if (k > 0) parameters[i] = manager.getParameterID(param.name.c_str());
                if (!parameters[i]) {
                    parameters[i] =
                        manager.addParameterInternal(core::SSharedString(param.name.c_str()),
                                                     static_cast<E_SHADER_PARAMETER_TYPE>(param.shaderParameterType),
                                                     Value::Unknown, elementCountOf(param.elementCount), false);
                }
            }

            for (std::size_t t = 0; t < profile.techniques.size(); ++t) {
                if (!techniques[t] || shaders[t].empty()) continue;
                STechnique<States>& technique = profile.techniques[t];
                for (std::size_t p = 0; p < technique.passes.size() && p < shaders[t].size(); ++p) {
                    const Ref<video::IShader>& shader = shaders[t][p];
                    for (const SBinding& binding : technique.passes[p].bindings) {
                        const auto stage = static_cast<video::E_SHADER_STAGE>(binding.stage);
                        std::uint16_t symbol =
                            shader ? shader->getParameterID(binding.symbol.c_str(), stage) : video::InvalidParameterID;
                        // GL names an array uniform after its first element.
                        if (shader && symbol == video::InvalidParameterID) {
                            const std::string element = std::string(binding.symbol.view()) + "[0]";
                            symbol = shader->getParameterID(element.c_str(), stage);
                        }
                        // Without a shader the symbol is invalid too, so this one test also keeps
                        // a null shader from being followed.
                        const video::SShaderParameterDef* def =
                            symbol == video::InvalidParameterID ? nullptr : &shader->getParameterDefs(stage)[symbol];
                        if (!def) {
                            os::Printer::log(format("%s/%s: invalid bind symbol: %s", name, technique.name.c_str(),
                                                    binding.symbol.c_str())
                                                 .c_str(),
                                             ELL_ERROR);
                            continue;
                        }
                        const auto pass = static_cast<std::uint8_t>(p);
                        if (binding.isGlobal()) {
                            const char* global = binding.getGlobalName().c_str();
                            // A global is registered on first use, with the type and size of the
                            // shader parameter that asks for it, and later bindings of the same
                            // name find its id. Types 17 to 26 are folded into one: a symbol of
                            // type 20 registers a global of type 17 with the value type Light.
                            std::uint16_t id = globals.getId(global);
                            if (id == video::InvalidParameterID) {
                                const auto type = static_cast<std::uint16_t>(def->Type);
                                // Each field of a light is one parameter of light type.
                                const bool light = type >= 17 && type <= 26;
                                id = globals.addParameter(
                                    global, light ? static_cast<E_SHADER_PARAMETER_TYPE>(17) : def->Type,
                                    light ? Value::Light : def->ValueType, def->ArraySize, def->SubID);
                            }
                            manager.bindGlobalParameter(id, techniques[t], pass, symbol, stage);
                        } else {
                            const std::uint32_t index = binding.getParameterIndex();
                            const ParameterID parameter = parameters[index];
                            // One light parameter can be bound to several symbols, one for each
                            // field, so the binding passes on the type of its symbol. Other
                            // parameters need no such hint.
                            if (profile.parameters[index].type == Code::Light) {
                                manager.bindParameter(parameter, def->Type, techniques[t], pass, symbol, stage);
                            } else {
                                manager.bindParameter(parameter, techniques[t], pass, symbol, stage);
                            }
                        }
                    }
                }
            }
        }
    }
    const std::uint16_t id = manager.endMaterialRenderer();
    Ref<CMaterialRenderer> renderer = id == video::InvalidRendererID ? nullptr : manager.get(id);
    if (!renderer) {
        os::Printer::logf(ELL_ERROR, "failed to create material renderer %s", name);
        return nullptr;
    }

    // Defaults: each renderer parameter from the first effect, in list order, that declares it.
    std::size_t k = 0, from = 0;
    // A single pass forward through the effects, which leans on the renderer's parameters standing
    // in the order in which they were added above. Say effect 0 declares A and B, and effect 1
    // declares B and C, so the renderer has A, B, C. A is found at 0 and B at 1. C is not in the
    // rest of effect 0, so k becomes 1, from returns to 0, and C is found at 1.
    for (std::uint16_t parameter = 0; parameter < renderer->getParameterCount() && k < list.effects.size();) {
        const res::vector<SNewParam>& declared = Traits::getProfile(*list.effects[k].effect).parameters;
        const char* wanted = renderer->getParameterDef(parameter)->Name.c_str();
        bool found = false;
        for (std::size_t i = from; i < declared.size(); ++i) {
            if (declared[i].name == wanted) {
                // The result is not looked at: a default that setValue() refuses still counts as
                // found, and no later effect is asked for another.
                setMaterialParameter(renderer, parameter, &declared[i], root);
                from = i + 1;
                found = true;
                break;
            }
        }
        if (found) {
            ++parameter;
        } else {
            ++k;
            from = 0;
        }
    }
    return renderer;
}

}  // namespace

// For plain vectors a longer value can feed a shorter parameter but not the reverse: float3 takes
// float4 and refuses float2. Single ints and floats feed each other, and colors also take three or
// four ints or floats. A value type without a case accepts nothing, so a parameter whose type is
// still Unknown cannot be set.
bool isParameterTypeValidSourceFor(std::uint8_t valueType, Code code) {
    using C = Code;
    std::uint32_t accepted = 0;
    switch (static_cast<Value>(valueType)) {
    case Value::Int: accepted = bits(C::Int, C::Int2, C::Int3, C::Int4, C::Float); break;
    case Value::Int2: accepted = bits(C::Int2, C::Int3, C::Int4); break;
    case Value::Int3: accepted = bits(C::Int3, C::Int4); break;
    case Value::Int4: accepted = bits(C::Int4); break;
    case Value::Float: accepted = bits(C::Int, C::Float, C::Float2, C::Float3, C::Float4); break;
    case Value::Float2: accepted = bits(C::Float2, C::Float3, C::Float4); break;
    case Value::Float3: accepted = bits(C::Float3, C::Float4); break;
    case Value::Float4: accepted = bits(C::Float4, C::Color, C::Colorf); break;
    case Value::Float2x2: accepted = bits(C::Float2x2); break;
    case Value::Float3x3: accepted = bits(C::Float3x3); break;
    case Value::Float4x4: accepted = bits(C::Float4x4); break;
    case Value::Sampler2D: accepted = bits(C::Sampler2D); break;
    case Value::Sampler3D: accepted = bits(C::Sampler3D); break;
    case Value::SamplerCube: accepted = bits(C::SamplerCube); break;
    case Value::SamplerRect: accepted = bits(C::SamplerRect); break;
    case Value::Color:
    case Value::Colorf: accepted = bits(C::Int3, C::Int4, C::Float3, C::Float4, C::Color, C::Colorf); break;
    case Value::Light: accepted = bits(C::Light, C::Url); break;
    default: break;
    }
    // The range test must stay on the left: bitOf() shifts by the code, and a shift by 32 or more
    // is undefined.
    return static_cast<std::uint32_t>(code) < SParam::TypeCount && (accepted & bitOf(code)) != 0;
}

Ref<CMaterialRenderer> createMaterialRenderer(const CColladaDatabase&, video::IVideoDriver* driver, const char* name,
                                              SEffectList& effects, CRootSceneNode* root) {
    if (!driver || !driver->getMaterialRendererManager()) return nullptr;
    const E_DRIVER_TYPE type = driver->getDriverType();
    // Null from here means that the driver type has no profile to draw with, and the factory's
    // createMaterial() then returns null as well.
    if (hasBits(type, DesktopBits)) return nullptr;
    if (hasBits(type, ProgrammableBits))
        return createMaterialRendererForProfile<SProfileGLES2Traits>(*driver, name, effects, root);
    if (type == E_DRIVER_TYPE::Null)
        return createMaterialRendererForProfile<SProfileNullTraits>(*driver, name, effects, root);
    return nullptr;
}

bool setMaterialParameter(const Ref<CMaterialRenderer>& renderer, std::uint16_t parameter, const SNewParam* value,
                          CRootSceneNode* root) {
    return renderer && value && setValue(renderer, renderer->getName(), parameter, valueOf(*value), root);
}

// Values are matched to the renderer's parameters by name, and one that matches nothing is passed
// over without a message. A value that setValue() refuses does not stop the work either: the
// material comes back without it.
Ref<CMaterial> createMaterial(const CColladaDatabase&, video::IVideoDriver*, const Ref<CMaterialRenderer>& renderer,
                              SMaterial* material, CRootSceneNode* root) {
    if (!renderer || !material) return nullptr;
    Ref<CMaterial> result = CMaterial::allocate(renderer, material->id.c_str());
    if (!result) return nullptr;
    for (const SSetParam& param : material->parameters) {
        const std::uint16_t parameter = renderer->getParameterID(param.name.c_str());
        if (parameter == video::InvalidParameterID) {
            // A value of technique type that names no parameter picks the material's technique.
            if (param.type == Code::Technique && param.value) {
                const auto* names = static_cast<const res::String*>(param.value.get());
                const std::uint8_t technique = renderer->getTechniqueID(names[0].c_str());
                if (technique != video::InvalidTechniqueID) result->setTechnique(technique);
            }
            continue;
        }
        setValue(result, material->id.c_str(), parameter, valueOf(param), root);
    }
    return result;
}

// The factory's defaults

CColladaFactory::Ref<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(
    Database database, Driver driver, SEffect* effect, const char* effectId, const char* file, CRootSceneNode* root) {
    CMaterialRendererManager* manager = driver ? driver->getMaterialRendererManager() : nullptr;
    if (!manager) return nullptr;
    if (!effect) {
        os::Printer::log("Effect could not be loaded, using pink wireframe.", ELL_ERROR);
        return manager->createPinkWireFrameMaterialRenderer("Material PinkWireFrame");
    }
    const std::string name = getEffectName(database, effectId, file);
    // Renderers are shared by name across files.
    if (const std::uint16_t existing = manager->getId(name.c_str()); existing != video::InvalidRendererID)
        return manager->get(existing);
    SEffectList list;
    // The effect itself goes first because earlier entries win: additional effects can add
    // techniques and parameters but not replace the ones it declares.
    list.effects.push_back({database, effect});
    getAdditionalEffects(database, effect, list);
    // The qualifier is needed, as the plain name would find the member function of the class and
    // not the function above.
    return collada::createMaterialRenderer(database, driver, name.c_str(), list, root);
}

CColladaFactory::Ref<video::CMaterial> CColladaFactory::createMaterial(Database database, Driver driver,
                                                                       SMaterial* material, CRootSceneNode* root) {
    if (!material) return nullptr;
    if (root) {
        // Materials are shared by id within a root, so a held one is returned before a renderer is
        // looked up or a record value is read.
        if (Ref<CMaterial> held = root->hasMaterial(material->id.c_str())) return held;
    }
    const Ref<CMaterialRenderer> renderer = createMaterialRenderer(
        database, driver, material->effect.get(), material->effectUrl.urlId(), material->effectFile.c_str(), root);
    return renderer ? collada::createMaterial(database, driver, renderer, material, root) : nullptr;
}

CColladaFactory::Ref<video::CMaterialVertexAttributeMap> CColladaFactory::createMaterialVertexAttributeMap(
    Database database, SInstanceMaterial* binding, const Ref<IMesh>& mesh, const Ref<video::CMaterial>& material,
    std::uint32_t buffer, bool rebuild) {
    if (!binding || !material || !mesh) return nullptr;
    // Without a rebuild the binding's first map is handed out again, whatever mesh, material or
    // buffer comes with the call.
    if (binding->attributeMap && !rebuild) return Ref<video::CMaterialVertexAttributeMap>(binding->attributeMap.get());
    const Ref<CMaterialRenderer>& renderer = material->getMaterialRenderer();
    video::IVideoDriver* driver = renderer ? renderer->getDriver() : nullptr;
    if (!driver) return nullptr;
    const E_DRIVER_TYPE type = driver->getDriverType();
    const res::vector<STechniqueVertexInputs>* inputs = nullptr;
    if (hasBits(type, DesktopBits)) {
        inputs = &binding->vertexInputs[SInstanceMaterial::FixedFunctionInputs];
    } else if (hasBits(type, ProgrammableBits)) {
        inputs = &binding->vertexInputs[SInstanceMaterial::ProgrammableInputs];
    } else if (hasBits(type, OtherBits)) {
        inputs = &binding->vertexInputs[SInstanceMaterial::DesktopInputs];
    } else if (hasBits(type, LaterBits)) {
        inputs = &binding->vertexInputs[SInstanceMaterial::OtherInputs];
    } else {
        return nullptr;
    }

    Ref<video::CMaterialVertexAttributeMap> map = video::CMaterialVertexAttributeMap::allocate(renderer);
    // The first map is stored before it is filled, which works because the binding and this
    // function refer to the same object. Storing and linking happen together, once for each
    // binding. On a rebuild the new map goes to the caller alone and the binding keeps the one it
    // has.
    if (!binding->attributeMap) {
        binding->attributeMap.reset(map);
        database.linkInstanceMaterial(binding);
    }
    const Ref<scene::CMeshBuffer> meshBuffer =
        buffer < mesh->getMeshBufferCount() ? mesh->getMeshBuffer(buffer) : nullptr;
    const video::CVertexStreams* streams = meshBuffer ? meshBuffer->getVertexStreams().get() : nullptr;
    for (const STechniqueVertexInputs& entry : *inputs) {
        const std::uint8_t technique = renderer->getTechniqueID(entry.technique.c_str());
        if (technique == video::InvalidTechniqueID) continue;
        // Lists for passes that the technique lacks are ignored.
        const std::size_t passes =
            std::min<std::size_t>(entry.passes.size(), renderer->getTechnique(technique).Passes.size());
        // With 3 lists for a technique of 2 passes, lists 0 and 1 are used. With a single list,
        // pass 1 is left for the loop at the end.
        for (std::size_t pass = 0; pass < passes; ++pass) {
            const res::vector<SVertexInput>& pairs = entry.passes[pass].inputs;
            // The pairs are handed over as raw bytes with their number, so the layout of
            // SVertexInput has to stay what CVertexAttributeMap reads.
            map->set(technique, static_cast<std::uint8_t>(pass),
                     new video::CVertexAttributeMap(streams, pairs.size(),
                                                    reinterpret_cast<const std::uint8_t*>(pairs.data()), false));
        }
    }
    // One map made from the streams alone serves the passes that got no list from the file. It is
    // shared between them, so a change to it would show in each. The loop fills empty places only
    // and thus has to run after the lists are set.
    const video::CMaterialVertexAttributeMap::MapPtr shared(new video::CVertexAttributeMap(streams));
    for (std::uint8_t technique = 0; technique < renderer->getTechniqueCount(); ++technique) {
        for (std::size_t pass = 0; pass < renderer->getTechnique(technique).Passes.size(); ++pass) {
            if (!map->get(technique, static_cast<std::uint8_t>(pass)))
                map->set(technique, static_cast<std::uint8_t>(pass), shared);
        }
    }
    return map;
}

}  // namespace kelvor::collada
