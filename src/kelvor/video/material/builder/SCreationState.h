#pragma once

#include "kelvor/video/material/CMaterialRenderer.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kelvor::video::detail::material_renderer_manager {

/// A renderer under construction. Its techniques and parameters lie in deques because temporary ids point to them.
struct SCreationState {
    struct SParameterDef : SShaderParameterDef {
        std::uint16_t FinalIndex = InvalidParameterID;
        std::uint32_t BindCount = 0;
        // What the builder left open, to be taken from the uniforms that the parameter feeds.
        bool DeduceType = false;
        bool DeduceValueType = false;
        bool DeduceArraySize = false;
    };

    /// What feeds one bindable uniform: a parameter, a global, or nothing yet.
    struct SBindingSlot {
        SParameterDef* Parameter = nullptr;
        std::uint16_t GlobalID = InvalidParameterID;

        bool isGlobal() const { return GlobalID != InvalidParameterID; }
        bool isBound() const { return Parameter || isGlobal(); }
    };

    struct SPass {
        renderpass::SRenderState RenderState;
        boost::intrusive_ptr<IShader> Shader;
        std::vector<SBindingSlot> Slots;  ///< In the order of the flat binding list.
    };

    struct STechnique {
        core::SSharedString Name;
        std::vector<SPass> Passes;
    };

    /// A binding that has to wait until its technique is finished.
    struct SPendingBinding {
        SParameterDef* Parameter;
        std::uint8_t Pass;
        std::uint16_t ShaderParameter;
    };

    std::string Name;
    std::deque<STechnique> Techniques;
    std::optional<STechnique> OpenTechnique;
    std::deque<SParameterDef> Parameters;
    std::vector<SPendingBinding> PendingPinkBindings;
};

/// Names a technique or a parameter until its renderer is finished. False when it names nothing.
template <class Record>
struct STemporaryID {
    Record* record = nullptr;

    explicit operator bool() const { return record != nullptr; }
    bool operator==(const STemporaryID&) const = default;
};

}  // namespace kelvor::video::detail::material_renderer_manager
