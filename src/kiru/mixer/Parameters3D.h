#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

namespace kiru {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};

struct Orientation {
    Vector3 forward{0, 0, -1};
    Vector3 up{0, 1, 0};
};

enum DistanceModel : int32_t {
    kNoAttenuation,
    kInverseDistance,
    kInverseDistanceClamped,
    kLinearDistance,
    kLinearDistanceClamped,
    kExponentDistance,
    kExponentDistanceClamped,
};

/// The indices of the settings that all sounds share.
enum GeneralParameter3D {
    kDopplerFactor,
    kSpeedOfSound,
    kDistanceModel,
    kListenerPosition,
    kListenerVelocity,
    kListenerOrientation,
};

/// The indices of the settings of one mono sound.
enum EmitterParameter3D {
    kRelativeToListener,
    kMaxDistance,
    kReferenceDistance,
    kRolloffFactor,
    kInnerConeAngle,
    kOuterConeAngle,
    kOuterConeGain,
    kSpareDistance,  ///< Stored and read back; the mixer has no use for it.
    kPosition,
    kVelocity,
    kDirection,
};

struct Kiru3DGeneralParameters {
    float dopplerFactor = 1;
    float speedOfSound = 343.3f;
    int32_t distanceModel = kInverseDistanceClamped;
};

struct Kiru3DEmitterParameters {
    int32_t relativeToListener = 0;
    float maxDistance = std::numeric_limits<float>::max();
    float referenceDistance = 100;
    float rolloffFactor = 1;
    float innerConeAngle = 360;
    float outerConeAngle = 360;
    float outerConeGain = 0;
    float spareDistance = std::numeric_limits<float>::max();
};

using ParameterValue = std::variant<int32_t, float, Vector3, Orientation>;

/// Numbered settings, each of a fixed type, that remember having changed. A wrong index or type is ignored.
template <size_t Count>
class ParameterTable {
public:
    /// All start out as changed, so that whoever follows the changes gets the defaults too.
    explicit ParameterTable(const std::array<ParameterValue, Count>& defaults) : m_values(defaults) {
        m_changed.fill(true);
    }

    void Set(int index, const ParameterValue& value) {
        if (!Contains(index) || m_values[index].index() != value.index()) return;
        m_values[index] = value;
        m_changed[index] = true;
    }

    /// Leaves `value` as it was for a wrong index or type.
    template <typename T>
    void Read(int index, T& value) const {
        if (Contains(index) && std::holds_alternative<T>(m_values[index])) value = Get<T>(index);
    }

    template <typename T>
    const T& Get(int index) const {
        return std::get<T>(m_values[index]);
    }

    /// Calls `receiver.Set3DParameter` for each setting that has changed since the last time.
    template <typename Receiver>
    void SendChanges(Receiver& receiver) {
        for (size_t index = 0; index < Count; ++index) {
            if (m_changed[index]) receiver.Set3DParameter(static_cast<int>(index), m_values[index]);
        }
        m_changed.fill(false);
    }

private:
    static bool Contains(int index) { return static_cast<size_t>(index) < Count; }

    std::array<ParameterValue, Count> m_values;
    std::array<bool, Count> m_changed;
};

struct ListenerParameters : ParameterTable<kListenerOrientation + 1> {
    explicit ListenerParameters(const Kiru3DGeneralParameters& general = {})
        : ParameterTable({general.dopplerFactor, general.speedOfSound, general.distanceModel, Vector3{}, Vector3{},
                          Orientation{}}) {}
};

struct SourceParameters : ParameterTable<kDirection + 1> {
    explicit SourceParameters(const Kiru3DEmitterParameters& initial = {})
        : ParameterTable({initial.relativeToListener, initial.maxDistance, initial.referenceDistance,
                          initial.rolloffFactor, initial.innerConeAngle, initial.outerConeAngle, initial.outerConeGain,
                          initial.spareDistance, Vector3{}, Vector3{}, Vector3{}}) {}
};

}  // namespace kiru
