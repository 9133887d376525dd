#pragma once

#include <cstdint>
#include <memory>

namespace kelvor::collada::animation_track {

/// What an animator knows of one target beyond its address, handed to the tracks that write there.
class CApplicatorInfo {
public:
    virtual ~CApplicatorInfo() = default;
    [[nodiscard]] virtual std::unique_ptr<CApplicatorInfo> clone() const = 0;
};

/// The parameter of a material that a track writes.
class CMaterialApplicatorInfo final : public CApplicatorInfo {
public:
    static constexpr std::uint16_t NoParameter = 0xFFFF;

    CMaterialApplicatorInfo(const char* name, std::uint16_t id) : parameterName(name), parameterId(id) {}
    std::unique_ptr<CApplicatorInfo> clone() const override { return std::make_unique<CMaterialApplicatorInfo>(*this); }

    const char* parameterName;  ///< Inside the scene file.
    std::uint16_t parameterId;
};

}  // namespace kelvor::collada::animation_track

namespace kelvor::collada {
using animation_track::CApplicatorInfo;
}
