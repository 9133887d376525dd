/*
 * Writes and reads the attributes of a pass, leaving the field work to its render state and
 * keeping each part in a named group.
 */
#include "kelvor/video/material/pass/SRenderPass.h"

#include "kelvor/io/IAttributeExchangingObject.h"
#include "kelvor/video/material/AttributeHelpers.h"

namespace kelvor::video {

void SRenderPass::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    if (options && (options->flags & io::ATTRIBUTES_FOR_EDITOR) != 0) {
        // The inner block ends this group's lifetime before "Render States" begins. Shader must be
        // set here.
        const detail::CAttributeGroup group(*out, "Shader");
        Shader->serializeAttributes(out);
    }
    const detail::CAttributeGroup group(*out, "Render States");
    RenderState.serializeAttributes(out);
}

void SRenderPass::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    const detail::CAttributeGroup group(*in, "Render States");
    RenderState.deserializeAttributes(in);
    // Set even if the values read equal the old ones, as nothing compares them.
    Changed = true;
}

}  // namespace kelvor::video
