#pragma once

#include "kelvor/io/IVuvARUReader.h"
#include "kelvor/video/material/CMaterialRendererManager.h"

#include <array>
#include <optional>
#include <string>

namespace kelvor::video {

/// Reads a technique-maps file and leaves it to a subclass to keep what it says.
/// A faulty element is logged and skipped together with all that it contains.
class IMaterialTechniqueMapsReader {
public:
    using E_MAP_GROUP = CMaterialTechniqueMaps::E_MAP_GROUP;
    using SMapGroupKey = CMaterialTechniqueMaps::SMapGroupKey;

    virtual ~IMaterialTechniqueMapsReader() = default;

    /// False, with nothing changed, when the file is not a technique-maps file.
    bool load(io::IReadFile* file, collada::CColladaFactory* factory);

protected:
    /// Stands for "*" in place of a map or group id.
    static constexpr std::int32_t AnyID = -2;

    struct SRule {
        SMapGroupKey Key;
        CMaterialRenderer* Renderer;
        std::optional<std::uint8_t> From;  ///< Nothing means all techniques.
        std::uint8_t To;
    };

    IMaterialTechniqueMapsReader(CMaterialRendererManager& manager, IVideoDriver& driver)
        : m_manager(manager), m_driver(driver) {}

    virtual std::int32_t getIDCount(E_MAP_GROUP kind) const = 0;
    /// Declares the name when it is new.
    virtual std::int32_t getID(E_MAP_GROUP kind, const char* name) = 0;
    virtual void clearIDs(E_MAP_GROUP kind) = 0;
    virtual void clear() = 0;
    virtual void insert(SMapGroupKey key) = 0;
    virtual void processRule(const SRule& rule) = 0;
    virtual void postLoad() = 0;
    virtual void printError(const char* message, const char* detail);

private:
    static constexpr std::int32_t NoID = CMaterialTechniqueMaps::NoName;

    /// What the enclosing elements have selected.
    struct SScope {
        std::array<std::int32_t, 2> IDs{NoID, NoID};
        boost::intrusive_ptr<CMaterialRenderer> Renderer;
        bool AnyRenderer = false;

        std::int32_t& id(E_MAP_GROUP kind) { return IDs[static_cast<std::size_t>(kind)]; }
        SMapGroupKey getKey() const { return {IDs[0], IDs[1]}; }
        bool hasRenderer() const { return Renderer || AnyRenderer; }
    };

    bool findRoot();
    void readElements();
    // Each of these is false after an error.
    bool readElement(SScope& scope);
    bool readMapOrGroup(SScope& scope, E_MAP_GROUP kind);
    bool readDefaultGroup();
    bool readRenderer(SScope& scope);
    bool readRendererURL(SScope& scope, const std::string& url);
    bool readRule(const SScope& scope);
    const char* requireAttribute(const char* name);
    bool fail(const char* message, const char* detail = nullptr);

    CMaterialRendererManager& m_manager;
    IVideoDriver& m_driver;
    collada::CColladaFactory* m_factory = nullptr;
    boost::intrusive_ptr<io::IXMLReaderUTF8> m_xml;
    bool m_hasDefaultGroup = false;
};

}  // namespace kelvor::video
