#pragma once

#include "kelvor/core/SIDedCollection.h"
#include "kelvor/video/material/parameter/IMaterialParameters.h"

#include <vector>

namespace kelvor::io {
struct SAttributeReadWriteOptions;
}

namespace kelvor::video {

class IVideoDriver;

namespace detail::globalmaterialparametermanager {

struct SEmptyBase {};

struct SPropeties {
    std::uint32_t UseCount = 1;  ///< Includes the table's own.
};

struct SValueTraits {
    static bool isEmpty(const SShaderParameterDef& def) { return def.Name.empty(); }
    static bool isInUse(const SShaderParameterDef&, const SPropeties& properties) { return properties.UseCount != 1; }
};

}  // namespace detail::globalmaterialparametermanager

/// The shader inputs that all materials share: dynamic lights, ambient light, fog and whatever effects add.
/// Values never move within the block: a removed parameter leaves a hole, though its id is given out again.
class CGlobalMaterialParameterManager final
    : public detail::IMaterialParameters<CGlobalMaterialParameterManager,
                                         detail::globalmaterialparametermanager::SEmptyBase> {
public:
    explicit CGlobalMaterialParameterManager(IVideoDriver* driver) : m_driver(driver) {}
    ~CGlobalMaterialParameterManager() { clearParameters(); }

    IVideoDriver* getDriver() const { return m_driver; }

    /// The values start zeroed. A name that exists keeps its definition and gives its id, with a warning.
    /// InvalidParameterID, with a log line, for an incomplete definition.
    std::uint16_t addParameter(const char* name, E_SHADER_PARAMETER_TYPE type, E_SHADER_PARAMETER_VALUE_TYPE valueType,
                               std::uint32_t arraySize = 1, std::uint8_t subID = NoSubID);
    /// InvalidParameterID and null when there is none.
    std::uint16_t getId(const char* name) const { return name ? m_parameters.getId(name) : InvalidParameterID; }
    const SShaderParameterDef* getParameterDef(std::uint16_t id) const {
        return m_parameters.contains(id) ? &m_parameters.get(id) : nullptr;
    }
    std::uint16_t size() const { return m_parameters.size(); }

    /// A parameter that has been grabbed cannot be removed. The id must be valid.
    void grabInternal(std::uint16_t id) { ++m_parameters.getProperties(id).UseCount; }
    void dropInternal(std::uint16_t id) { --m_parameters.getProperties(id).UseCount; }
    bool remove(std::uint16_t id);
    /// Both remove every parameter that is not grabbed, and say how many.
    std::uint16_t removeUnused();
    std::uint16_t removeAll() { return removeUnused(); }
    /// Releases all textures, lights and matrices. The parameters stay.
    void clearParameters() { dropParameters(); }

    /// Gives back the block's spare capacity, unless a removal has left a hole in it.
    void pack();
    void setAutoPacking(bool enabled);
    bool isPacked() const { return m_contiguous && m_used == m_block.size(); }
    std::size_t getCapacity() const { return m_block.size(); }

    /// Valid until a parameter is added or the block is packed.
    const std::byte* getParameterBlock() const { return m_block.data(); }
    std::byte* getParameterBlock() { return m_block.data(); }

    /// Definitions and values; for an editor, the values alone.
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

private:
    friend IMaterialParameters;

    void setDirty() {}
    template <class Visitor>
    void forEachParameterDef(Visitor visit) const {
        for (const std::uint16_t id : m_parameters) visit(m_parameters.get(id));
    }

    std::uint32_t reserve(const SShaderParameterDef& def);
    void serializeDefinitions(io::IAttributes& out) const;
    void deserializeDefinitions(io::IAttributes& in);

    core::detail::SIDedCollection<SShaderParameterDef, std::uint16_t,
                                  detail::globalmaterialparametermanager::SPropeties,
                                  detail::globalmaterialparametermanager::SValueTraits>
        m_parameters;
    IVideoDriver* m_driver;
    std::vector<std::byte> m_block;
    std::size_t m_used = 0;
    bool m_contiguous = true;
    bool m_autoPacking = true;
};

}  // namespace kelvor::video
