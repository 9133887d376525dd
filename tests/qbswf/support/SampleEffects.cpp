/*
 * Lets the engine build its effects from the sample's text sources. While a SampleEffects lives it
 * is the global effect library: open() turns the path of a scene file into that of an effect text,
 * parses it and returns a file object that owns the result. That object compiles an effect's
 * shaders and registers its techniques and passes with the driver when constructEffect() asks for
 * it by name.
 */
#include "qbswf/support/SampleEffects.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/material/shader/IShaderManager.h"
#include "tools/effects/Parser.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace support {
namespace {

using namespace kelvor::video;

const std::filesystem::path kSample = SOLLERAND_SAMPLE_DIR;

// A file that cannot be opened gives an empty string, not an error.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SampleEffectFile : public IEffectFile {
public:
    explicit SampleEffectFile(effects::Parsed parsed) : m_parsed(std::move(parsed)) {}

    boost::intrusive_ptr<CMaterialRenderer> constructEffect(IVideoDriver& driver, const char* name) override {
        // The first effect of that name wins; an unknown name gives null.
        for (const effects::Effect& effect : m_parsed.effects) {
            if (effect.name == name) return build(driver, effect);
        }
        return nullptr;
    }

private:
    static boost::intrusive_ptr<CMaterialRenderer> build(IVideoDriver& driver, const effects::Effect& effect) {
        CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
        // The manager is filled as nested begin and end calls: the renderer around its techniques,
        // each technique around its passes.
        renderers.beginMaterialRenderer(effect.name.c_str(), false);
        // Counts on across techniques: passes of 2 and 1 in techniques "a" and "b" of effect "E"
        // give E/a0, E/a1 and E/b2.
        int shaderCount = 0;
        for (const effects::Technique& technique : effect.techniques) {
            renderers.beginTechnique(technique.name.c_str(), true);
            for (const effects::Pass& pass : technique.passes) {
                const std::string vertex = readText(kSample / "shaders" / pass.vertexShader);
                const std::string fragment = readText(kSample / "shaders" / pass.fragmentShader);
                const std::string shaderName = effect.name + "/" + technique.name + std::to_string(shaderCount++);
                // Both stages are compiled with the same defines of the pass.
                const auto shader = driver.getShaderManager()->createShader(
                    shaderName.c_str(), vertex.c_str(), pass.defines.c_str(), fragment.c_str(), pass.defines.c_str());
                // A failed expectation marks the test as failed but does not stop the build here.
                EXPECT_TRUE(shader) << shaderName;
                EXPECT_TRUE(renderers.addRenderPass(shader, detail::renderpass::SRenderState(pass.state)))
                    << shaderName;
            }
            renderers.endTechnique(true);
        }
        return renderers.get(renderers.endMaterialRenderer());
    }

    effects::Parsed m_parsed;
};

}  // namespace

// Remembers the library it displaces and puts it back at the end, so nested objects must go in
// reverse order of their making.
SampleEffects::SampleEffects() : m_previous(EffectLibrary) {
    EffectLibrary = this;
}

SampleEffects::~SampleEffects() {
    EffectLibrary = m_previous;
}

std::unique_ptr<IEffectFile> SampleEffects::open(const char* path, kelvor::collada::CColladaFactory*) {
    // Drops the folders of the path: "scenes/X.zozi" leads to effects/X.effects in the sample.
    std::filesystem::path source = kSample / "effects" / std::filesystem::path(path).filename();
    source.replace_extension(".effects");
    // A file that does not exist gives null quietly, while one that does not parse also fails the
    // test.
    if (!std::filesystem::exists(source)) return nullptr;
    effects::Parsed parsed = effects::parse(readText(source), source.filename().string());
    EXPECT_TRUE(parsed) << parsed.error;
    if (!parsed) return nullptr;
    return std::make_unique<SampleEffectFile>(std::move(parsed));
}

}  // namespace support
