/*
 * Builds material renderers on a null device, for tests of materials and lights. DeclaredShader
 * turns lists of Uniform into the parameter definitions that a technique is bound by.
 * MaterialBench opens a renderer in the manager, adds techniques and closes it, in that order; a
 * test can make these calls itself when it has to put something between them. The device belongs
 * to the bench, so each bench has a driver and managers of its own.
 */
#pragma once

#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/parameter/ShaderParameterNames.h"
#include "kelvor/video/material/shader/CNullShaderManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "support/NullDevice.h"

#include <gmock/gmock.h>

#include <vector>

namespace kelvor::video::test {

using Type = E_SHADER_PARAMETER_TYPE;
using Value = E_SHADER_PARAMETER_VALUE_TYPE;
using Stage = E_SHADER_STAGE;
using PackedState = detail::renderpass::SRenderState;
using RendererPtr = boost::intrusive_ptr<CMaterialRenderer>;
using MaterialPtr = boost::intrusive_ptr<CMaterial>;
using ShaderPtr = boost::intrusive_ptr<IShader>;
using TexturePtr = boost::intrusive_ptr<ITexture>;

struct Uniform {
    const char* name;
    Value valueType;
    std::uint32_t count = 1;
};

/// A shader without a program, whose uniforms are described as a linker would describe them.
class DeclaredShader : public CNullShader {
public:
    DeclaredShader(std::uint16_t id, const std::vector<Uniform>& vertex, const std::vector<Uniform>& fragment = {})
        : CNullShader(id, "declared", nullptr) {
        setParameterDefs(Stage::Vertex, describe(vertex));
        setParameterDefs(Stage::Fragment, describe(fragment));
    }

private:
    static std::vector<SShaderParameterDef> describe(const std::vector<Uniform>& uniforms) {
        std::vector<SShaderParameterDef> defs;
        for (const auto& [name, valueType, count] : uniforms) {
            Type type = guessShaderParameterType(name);
            // Names that say nothing about their type become textures or constants by value type.
            // This has to be settled before the sub-ID is guessed, which takes the final type.
            if (type == Type::Unknown) type = isSampler(valueType) ? Type::Texture : Type::Constant;
            defs.push_back({name, type, valueType, guessSubIdFromName(name, type), count});
        }
        return defs;
    }
};

/// A null device, and short ways to build renderers on it.
class MaterialBench {
public:
    CMaterialRendererManager& manager() const { return *device.driver().getMaterialRendererManager(); }
    CGlobalMaterialParameterManager& globals() const { return *device.driver().getGlobalMaterialParameterManager(); }
    boost::intrusive_ptr<io::IAttributes> attributes() const { return device.fileSystem().createEmptyAttributes(); }

    // IDs count up from 0x100, which keeps the shaders of a bench apart. A test that needs
    // particular ID bytes, as for a hash code, constructs DeclaredShader itself.
    ShaderPtr shader(const std::vector<Uniform>& vertex, const std::vector<Uniform>& fragment = {}) {
        return new DeclaredShader(m_nextShaderID++, vertex, fragment);
    }

    TexturePtr texture() const { return device.driver().createTexture("texture", {}); }

    // Must be called between beginMaterialRenderer and finish. All passes share one program and
    // state. With bind, uniforms get parameters; materialLights is the number of lights the
    // material supplies itself, so with 1 Light0Position is its own and Light1Position is global.
    CMaterialRendererManager::TechniqueID addTechnique(const char* name, const ShaderPtr& program, bool bind = true,
                                                       int passCount = 1, const PackedState& state = {},
                                                       std::uint16_t materialLights = 0) const {
        manager().beginTechnique(name, true);
        for (int i = 0; i < passCount; ++i) manager().addRenderPass(program, state);
        return manager().endTechnique(bind, materialLights);
    }

    // Closes the renderer being built. The manager keeps a reference too, so dropping the returned
    // one does not destroy the renderer; removeAll lets go of it.
    RendererPtr finish() const { return manager().get(manager().endMaterialRenderer()); }

    /// One technique, with a parameter for each uniform in their order.
    RendererPtr renderer(const ShaderPtr& program, int passCount = 1, const PackedState& state = {},
                         std::uint16_t materialLights = 0) const {
        manager().beginMaterialRenderer(nullptr, false);
        addTechnique("main", program, true, passCount, state, materialLights);
        return finish();
    }

    /// Techniques of one pass each, without parameters.
    RendererPtr namedRenderer(const char* name, const std::vector<const char*>& techniques) {
        manager().beginMaterialRenderer(name, true);
        for (const char* technique : techniques) addTechnique(technique, shader({}));
        return finish();
    }

    support::NullDevice device;

private:
    std::uint16_t m_nextShaderID = 0x100;
};

// GoogleTest constructs this anew for every test, and the device with it. An alias of the class
// used in TEST_F becomes the name of the suite.
class MaterialTest : public testing::Test, public MaterialBench {};

inline core::matrix4 translation(float x) {
    core::matrix4 matrix;
    // Results for different x differ in this element alone, which is enough to tell matrices
    // apart.
    matrix[12] = x;
    return matrix;
}

/// One element of a parameter, read with conversion.
template <class T>
T valueOf(const auto& owner, std::uint16_t id, std::uint32_t index = 0) {
    T value{};
    // A failed read is recorded but does not stop the test, and value is returned all the same.
    EXPECT_TRUE(owner.getParameterCvt(id, index, value));
    return value;
}

}  // namespace kelvor::video::test
