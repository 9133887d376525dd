/*
 * Lays out the fixed part of each zip record as a packed struct, so that a whole record can be
 * copied to or from the bytes of an archive. Names, extra fields and comments vary in length, so
 * the structs hold only their lengths. The local header and the central record embed the same
 * block of member fields.
 */
#pragma once

#include <bit>
#include <cstdint>

namespace kelvor::io::zip {

static_assert(std::endian::native == std::endian::little, "The records below are read and written as they lie");

inline constexpr uint32_t LocalHeaderSignature = 0x04034B50;
inline constexpr uint32_t DataDescriptorSignature = 0x08074B50;
inline constexpr uint32_t CentralRecordSignature = 0x02014B50;
inline constexpr uint32_t EndRecordSignature = 0x06054B50;

inline constexpr uint16_t MethodStored = 0;
inline constexpr uint16_t MethodDeflated = 8;

/// The checksum and the sizes were unknown when the header was written, and follow the data.
inline constexpr uint16_t FlagDataDescriptor = 1 << 3;

#pragma pack(push, 1)

// Has no signature field, because the same twelve bytes also lie inside both headers.
struct SDataDescriptor {
    uint32_t crc32;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
};

/// What the local header and the central record both say of a member.
struct SMemberInfo {
    uint16_t versionNeeded;
    uint16_t flags;
    uint16_t method;
    uint16_t modificationTime;
    uint16_t modificationDate;
    SDataDescriptor data;
    uint16_t nameLength;
    uint16_t extraLength;
};

struct SLocalHeader {
    uint32_t signature;
    SMemberInfo member;
};

struct SCentralRecord {
    uint32_t signature;
    uint16_t versionMadeBy;
    SMemberInfo member;
    uint16_t commentLength;
    uint16_t disk;
    uint16_t internalAttributes;
    uint32_t externalAttributes;
    uint32_t localHeaderOffset;
};

struct SEndRecord {
    uint32_t signature;
    uint16_t disk;
    uint16_t directoryDisk;
    uint16_t entriesOnDisk;
    uint16_t entries;
    uint32_t directorySize;
    uint32_t directoryOffset;
    uint16_t commentLength;
};

#pragma pack(pop)

// Fails the build if packing is lost or a field changes size. The member block takes 26 bytes, so
// the local header is 4 + 26 = 30.
static_assert(sizeof(SLocalHeader) == 30 && sizeof(SCentralRecord) == 46 && sizeof(SEndRecord) == 22);

}  // namespace kelvor::io::zip
