#pragma once

#include "kelvor/video/material/parameter/ShaderParameterTypes.h"
#include "kelvor/video/material/pass/SRenderState.h"

#include <string>
#include <vector>

/// Effects written as text, and their way into scene files. docs/data-formats.md describes the text.
namespace effects {

struct Parameter {
    std::string name;
    kelvor::video::E_SHADER_PARAMETER_VALUE_TYPE valueType{};
    /// Unknown leaves it to the name of the uniform.
    kelvor::video::E_SHADER_PARAMETER_TYPE type = kelvor::video::E_SHADER_PARAMETER_TYPE::Unknown;
    uint32_t count = 1;
    /// Every component of every element. Samplers and lights have none.
    std::vector<double> defaults;
};

struct Binding {
    std::string uniform;
    std::string source;  ///< A parameter of the effect, or a global one.
    bool isGlobal = false;
};

struct Pass {
    std::string vertexShader;
    std::string fragmentShader;
    std::string defines;  ///< Preprocessor lines, for both stages.
    kelvor::video::SRenderState state;
    std::vector<Binding> bindings;
};

struct Technique {
    std::string name;
    std::vector<Pass> passes;
};

struct Effect {
    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Technique> techniques;
};

}  // namespace effects
