/*
 * Keeps the definitions of shared parameters in a table reached by id or name, and their values in
 * one byte block. addParameter validates a definition, has reserve find its place at the end of
 * the block, and stores that offset in the definition's Index. Removal takes out the table entry
 * but leaves its bytes, after which pack no longer shrinks the block. Saving writes definitions
 * before values, and loading keeps that order, as values need parameters to go into.
 */
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"

#include "kelvor/io/IAttributeExchangingObject.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/material/AttributeHelpers.h"
#include "kelvor/video/material/ISharedMemoryBlockHeader.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace kelvor::video {
namespace {

/// Far more than any shader can declare; sizes also arrive from attribute files.
constexpr std::uint32_t MaxArraySize = 0xFFFF;
/// Bindings hold a global's id in 15 bits, and the highest such value means none.
constexpr std::uint16_t MaxParameterCount = 0x7FFF;

// Runs before reserve, which needs a known value type for alignment and size. An ArraySize of -1
// in an attribute file arrives as 4,294,967,295 and is refused as too large.
const char* findFault(const SShaderParameterDef& def) {
    if (!isKnown(def.Type)) return "unknown parameter type";
    if (!isKnown(def.ValueType)) return "unknown parameter value type";
    if (def.ArraySize == 0) return "null array size";
    if (def.ArraySize > MaxArraySize) return "array size too large";
    return nullptr;
}

bool wantsValuesOnly(const io::SAttributeReadWriteOptions* options) {
    return options && (options->flags & io::ATTRIBUTES_FOR_EDITOR) != 0;
}

}  // namespace

std::uint16_t CGlobalMaterialParameterManager::addParameter(const char* name, E_SHADER_PARAMETER_TYPE type,
                                                            E_SHADER_PARAMETER_VALUE_TYPE valueType,
                                                            std::uint32_t arraySize, std::uint8_t subID) {
    if (!name || !*name) {
        os::Printer::log("addParameter", "invalid parameter name", ELL_ERROR);
        return InvalidParameterID;
    }
    if (const std::uint16_t existing = getId(name); existing != InvalidParameterID) {
        os::Printer::log("Global parameter exists already", name, ELL_WARNING);
        return existing;
    }
    SShaderParameterDef def{name, type, valueType, subID, arraySize};
    if (const char* fault = size() < MaxParameterCount ? findFault(def) : "too many global parameters") {
        os::Printer::log(name, fault, ELL_ERROR);
        return InvalidParameterID;
    }
    // Reached only by a definition that passed, because nothing gives reserved bytes back.
    def.Index = reserve(def);
    return m_parameters.insert(name, std::move(def));
}

// Appends and never fills holes. With 20 bytes used, an alignment of 16 and 16 bytes to store, the
// offset is 32 and the new end 48; a block of 32 bytes then doubles to 64.
std::uint32_t CGlobalMaterialParameterManager::reserve(const SShaderParameterDef& def) {
    const std::size_t offset = detail::alignUp(m_used, getValueTypeAlignment(def.ValueType));
    m_used = offset + def.getByteSize();
    // Starts at 1 at least, since doubling 0 would never end.
    std::size_t capacity = std::max<std::size_t>(m_block.size(), 1);
    while (capacity < m_used) capacity *= 2;
    // resize zeroes the bytes it adds, which gives a new parameter its zero values.
    m_block.resize(capacity);
    return static_cast<std::uint32_t>(offset);
}

// A UseCount of 1 is the table's own, so a single grabInternal makes it 2 and blocks removal. The
// id is checked first because getProperties needs a valid one.
bool CGlobalMaterialParameterManager::remove(std::uint16_t id) {
    if (!m_parameters.contains(id) || m_parameters.getProperties(id).UseCount != 1) return false;
    dropParameter(id);
    m_contiguous = false;
    return m_parameters.remove(id);
}

std::uint16_t CGlobalMaterialParameterManager::removeUnused() {
    const std::uint16_t before = size();
    // The iterator moves on before remove takes out the entry it pointed to.
    for (auto id = m_parameters.idBegin(); id != m_parameters.idEnd();) remove(*id++);
    return static_cast<std::uint16_t>(before - size());
}

void CGlobalMaterialParameterManager::pack() {
    if (!m_contiguous) return;
    m_block.resize(m_used);
    m_block.shrink_to_fit();
}

// Packs at once only on the change from off to on.
void CGlobalMaterialParameterManager::setAutoPacking(bool enabled) {
    if (enabled && !m_autoPacking) pack();
    m_autoPacking = enabled;
}

void CGlobalMaterialParameterManager::serializeAttributes(io::IAttributes* out,
                                                          io::SAttributeReadWriteOptions* options) const {
    if (wantsValuesOnly(options)) return IMaterialParameters::serializeAttributes(out);
    serializeDefinitions(*out);
    const detail::CAttributeGroup content(*out, "Content");
    IMaterialParameters::serializeAttributes(out);
}

void CGlobalMaterialParameterManager::deserializeAttributes(io::IAttributes* in,
                                                            io::SAttributeReadWriteOptions* options) {
    if (wantsValuesOnly(options)) return IMaterialParameters::deserializeAttributes(in);
    deserializeDefinitions(*in);
    const detail::CAttributeGroup content(*in, "Content");
    IMaterialParameters::deserializeAttributes(in);
}

void CGlobalMaterialParameterManager::serializeDefinitions(io::IAttributes& out) const {
    const detail::CAttributeGroup definitions(out, "Definitions");
    out.addInt("ParameterCount", size());
    unsigned number = 0;
    // Groups are numbered in the order visited, not by id: ids 0 and 2 give Param_0 and Param_1,
    // so a parameter may have another id after loading.
    forEachParameterDef([&](const SShaderParameterDef& def) {
        const detail::CAttributeGroup group(out, platform::format("Param_%u", number++).c_str());
        out.addString("Name", def.Name.c_str());
        detail::addEnum(out, "Type", def.Type);
        detail::addEnum(out, "ValueType", def.ValueType);
        out.addInt("ArraySize", static_cast<std::int32_t>(def.ArraySize));
    });
}

void CGlobalMaterialParameterManager::deserializeDefinitions(io::IAttributes& in) {
    const detail::CAttributeGroup definitions(in, "Definitions");
    // The stored count is not trusted beyond the groups that are really there.
    const auto count = std::min<std::int64_t>(in.getInt("ParameterCount"), in.getGroupsCount());
    // count is signed and 64 bits wide, so a negative stored count runs no round at all.
    for (unsigned number = 0; number < count; ++number) {
        const detail::CAttributeGroup group(in, platform::format("Param_%u", number).c_str());
        // An entry that addParameter refuses is logged and skipped, and the loop goes on; a name
        // that exists already keeps its present definition.
        addParameter(in.getString("Name").c_str(), detail::getEnum(in, "Type", E_SHADER_PARAMETER_TYPE::Unknown),
                     detail::getEnum(in, "ValueType", E_SHADER_PARAMETER_VALUE_TYPE::Unknown),
                     static_cast<std::uint32_t>(in.getInt("ArraySize")));
    }
}

}  // namespace kelvor::video
