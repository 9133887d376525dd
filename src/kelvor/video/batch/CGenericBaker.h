#pragma once

#include "kelvor/video/batch/IBatchBaker.h"

#include <map>

namespace kelvor::video {

class IShader;

/// Bakes whatever attributes one shader reads, as interleaved floats and byte colours. It starts with one reference.
class CGenericBaker : public IBatchBaker {
public:
    /// The shader is not owned.
    explicit CGenericBaker(const IShader* shader);
    ~CGenericBaker() override;

    const IShader* getShader() const { return m_shader; }

    void bake(const SBakeSource& source, const SBakeDestination& destination, const IVideoDriver& driver,
              std::uint32_t attributeMask) const override;
    boost::intrusive_ptr<CMaterial> getBatchMaterial(const CMaterial& material, std::uint8_t technique) const override;
    const boost::intrusive_ptr<CVertexAttributeMap>* getVertexAttributeMap() const override { return &m_attributeMap; }
    void configureAppendBuffer(scene::CAppendMeshBuffer& buffer) const override;
    bool isCompatible(const CMaterial* material, std::uint8_t technique) const override;

    /// Copies the values that feed the technique's first pass into the batch material.
    void initParameters(const CMaterial& material, std::uint8_t technique) const;

private:
    void createBatchMaterial(const CMaterial& material, std::uint8_t technique) const;

    const IShader* m_shader;
    boost::intrusive_ptr<CVertexAttributeMap> m_attributeMap;
    mutable boost::intrusive_ptr<CMaterial> m_batchMaterial;
};

}  // namespace kelvor::video

namespace kelvor {

/// The bakers of all shaders, by shader hash, until CMaterialRendererManager::removeAllBatchBaker.
inline std::map<std::uint32_t, boost::intrusive_ptr<video::IBatchBaker>> BakerMap;

}  // namespace kelvor
