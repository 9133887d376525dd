/*
 * Parses a technique-maps XML document and passes what it says to a subclass through virtual
 * functions. After load has found the root and emptied the subclass, readElements walks the nodes
 * with a stack of scopes. An element works on a copy of its parent's scope, so a map, group or
 * renderer chosen there holds for its children and is gone at its end tag. A rule element turns
 * the collected scope into processRule calls. Errors go through fail, whose false result drops the
 * element's scope.
 */
#include "kelvor/video/material/techniquemap/IMaterialTechniqueMapsReader.h"

#include "kelvor/os/Printer.h"
#include "kelvor/video/material/IEffectLibrary.h"
#include "platform/Numbers.h"

#include <string_view>
#include <vector>

namespace kelvor::video {
namespace {

constexpr std::string_view RootElement = "KELVORTECHNIQUEMAPS";
constexpr const char* WrongScope = "presence in wrong scope";
constexpr std::int32_t DefaultGroupID = 0;

bool isWildcard(std::string_view value) {
    return value == "*";
}

// Test the raw text with isWildcard first where a wildcard has a meaning: after this call \* and a
// bare * look the same.
const char* unescape(const char* value) {
    return std::string_view(value) == "\\*" ? "*" : value;
}

}  // namespace

bool IMaterialTechniqueMapsReader::load(io::IReadFile* file, collada::CColladaFactory* factory) {
    m_factory = factory;
    m_hasDefaultGroup = false;
    m_xml = io::createIXMLReaderUTF8(file);
    if (!findRoot()) return false;

    // The old contents are dropped only once the root has been found, so a wrong file leaves them
    // in place.
    clearIDs(E_MAP_GROUP::Map);
    clearIDs(E_MAP_GROUP::Group);
    clear();
    // The first group declared gets id 0, which DefaultGroupID relies on, so this has to precede
    // the elements.
    getID(E_MAP_GROUP::Group, "default");
    readElements();

    // A file without maps still loads successfully, but its groups are dropped and postLoad is not
    // called.
    if (getIDCount(E_MAP_GROUP::Map) > 0) {
        postLoad();
    } else {
        clearIDs(E_MAP_GROUP::Group);
    }
    return true;
}

bool IMaterialTechniqueMapsReader::findRoot() {
    if (!m_xml || !m_xml->read()) {
        os::Printer::log("empty document", ELL_ERROR);
        return false;
    }
    // Leaves the reader on the root's start tag. readElements counts on that, since its stack
    // begins with one scope for the root.
    do {
        if (m_xml->getNodeType() == io::XML_NODE_ELEMENT && m_xml->getNodeName() == RootElement) return true;
    } while (m_xml->read());
    os::Printer::log("not a Kelvor Technique Maps file", ELL_ERROR);
    return false;
}

void IMaterialTechniqueMapsReader::readElements() {
    // One entry for each open element; a faulty one, and those inside it, have no scope.
    std::vector<std::optional<SScope>> scopes{SScope{}};
    while (!scopes.empty() && m_xml->read()) {
        if (m_xml->getNodeType() == io::XML_NODE_ELEMENT_END) {
            scopes.pop_back();
        } else if (m_xml->getNodeType() == io::XML_NODE_ELEMENT) {
            // A missing scope is inherited too, so what lies inside a faulty element is pushed
            // without being read and the end tags still match.
            std::optional<SScope> scope = scopes.back();
            if (scope && !readElement(*scope)) scope.reset();
            scopes.push_back(std::move(scope));
        }
    }
}

bool IMaterialTechniqueMapsReader::readElement(SScope& scope) {
    const std::string_view element = m_xml->getNodeName();
    if (element == "map") return readMapOrGroup(scope, E_MAP_GROUP::Map);
    if (element == "group") return readMapOrGroup(scope, E_MAP_GROUP::Group);
    if (element == "default_group") return readDefaultGroup();
    if (element == "renderer") return readRenderer(scope);
    if (element == "rule") return readRule(scope);
    // Unknown elements are accepted and hand the scope on to their children unchanged.
    return true;
}

// Whether the element declares or refers depends on where it stands. With no other kind and no
// renderer chosen it needs id, and a new name is created; otherwise it needs ref, and the name
// must exist. Group "b" inside map "a" is thus a reference, and the pair of their ids is inserted.
bool IMaterialTechniqueMapsReader::readMapOrGroup(SScope& scope, E_MAP_GROUP kind) {
    const bool isMap = kind == E_MAP_GROUP::Map;
    // A reference into the scope, so assigning id below also changes what getKey returns.
    std::int32_t& id = scope.id(kind);
    const std::int32_t otherID = scope.id(isMap ? E_MAP_GROUP::Group : E_MAP_GROUP::Map);
    if (id != NoID) return fail(WrongScope);

    const bool declares = otherID == NoID && !scope.hasRenderer();
    const char* value = requireAttribute(declares ? "id" : "ref");
    if (!value) return false;

    if (isWildcard(value)) {
        id = AnyID;
    } else if (declares) {
        id = getID(kind, unescape(value));
        if (isMap) insert({id, DefaultGroupID});
    } else {
        id = m_manager.getNameID(unescape(value), kind);
        if (id == NoID) return fail(isMap ? "undeclared map" : "undeclared group", unescape(value));
        // Inside a wildcard otherID is -2, and under a renderer alone it is -1; neither makes a
        // pair to insert.
        if (otherID >= 0) insert(scope.getKey());
    }
    return true;
}

bool IMaterialTechniqueMapsReader::readDefaultGroup() {
    // Allowed only while the name given by load is the sole group and no map has been paired with
    // id 0.
    if (m_hasDefaultGroup || getIDCount(E_MAP_GROUP::Group) > 1 || getIDCount(E_MAP_GROUP::Map) > 0) {
        return fail("misplaced default_group");
    }
    const char* name = requireAttribute("id");
    if (!name) return false;
    if (isWildcard(name)) return fail("wildcard not allowed");

    // Clearing first lets the new name take over id 0.
    clearIDs(E_MAP_GROUP::Group);
    getID(E_MAP_GROUP::Group, unescape(name));
    m_hasDefaultGroup = true;
    return true;
}

bool IMaterialTechniqueMapsReader::readRenderer(SScope& scope) {
    if (scope.hasRenderer()) return fail(WrongScope);
    if (const char* url = m_xml->getAttributeValue("url")) return readRendererURL(scope, url);
    if (!m_xml->getAttributeValue("ref")) return fail("missing url or ref attribute");

    const char* name = requireAttribute("ref");
    if (!name) return false;
    scope.AnyRenderer = isWildcard(name);
    if (!scope.AnyRenderer) scope.Renderer = m_manager.get(m_manager.getId(unescape(name)));
    return scope.hasRenderer() || fail("renderer not found", unescape(name));
}

bool IMaterialTechniqueMapsReader::readRendererURL(SScope& scope, const std::string& url) {
    // "a.xml#glow" gives the path "a.xml" and the effect "glow"; without a # the whole text is the
    // effect and no file can be opened.
    const std::size_t separator = url.find('#');
    const bool hasFile = separator != std::string::npos;
    const std::string path = hasFile ? url.substr(0, separator) : "";
    const std::string effect = hasFile ? url.substr(separator + 1) : url;

    scope.Renderer = m_manager.get(m_manager.getId(effect.c_str()));
    if (!scope.Renderer && !path.empty()) {
        const auto file = EffectLibrary ? EffectLibrary->open(&m_driver, path.c_str(), m_factory) : nullptr;
        if (!file) return fail("effect file not found", path.c_str());
        scope.Renderer = file->constructEffect(m_driver, effect.c_str());
    }
    return scope.Renderer || fail("renderer not found", effect.c_str());
}

bool IMaterialTechniqueMapsReader::readRule(const SScope& scope) {
    const SMapGroupKey key = scope.getKey();
    // One wildcard is enough, even if the other side was not chosen: {-2, -1} passes, while {3,
    // -1} fails.
    const bool hasKey = key.Map == AnyID || key.Group == AnyID || (key.Map != NoID && key.Group != NoID);
    if (!scope.hasRenderer() || !hasKey) return fail(WrongScope);
    const char* from = m_xml->getAttributeValue("from");
    const char* to = m_xml->getAttributeValue("to");
    if (!from || !to) return fail("missing rule attribute", from ? "to" : "from");

    // Gives the name that the renderer lacks, or null once the rule is applied.
    const auto applyTo = [&](CMaterialRenderer& renderer) -> const char* {
        SRule rule{key, &renderer, std::nullopt, renderer.getTechniqueID(unescape(to))};
        // For a wildcard From stays empty, and an empty optional does not equal
        // InvalidTechniqueID, so the next test lets it pass.
        if (!isWildcard(from)) rule.From = renderer.getTechniqueID(unescape(from));
        if (rule.From == InvalidTechniqueID) return unescape(from);
        if (rule.To == InvalidTechniqueID) return unescape(to);
        processRule(rule);
        return nullptr;
    };
    if (scope.AnyRenderer) {
        // The result is ignored on purpose: a renderer that lacks one of the techniques is passed
        // over, whereas for a single named renderer that is an error.
        for (const std::uint16_t id : m_manager.getRenderers()) applyTo(*m_manager.get(id));
    } else if (const char* unknown = applyTo(*scope.Renderer)) {
        return fail("unknown technique name",
                    platform::format("%s in renderer %s", unknown, scope.Renderer->getName()).c_str());
    }
    return true;
}

const char* IMaterialTechniqueMapsReader::requireAttribute(const char* name) {
    const char* value = m_xml->getAttributeValue(name);
    if (value && *value) return value;
    fail(platform::format("%s %s attribute", value ? "empty" : "missing", name).c_str());
    return nullptr;
}

// The result is false in every case, so a caller can log and give up in one return statement.
bool IMaterialTechniqueMapsReader::fail(const char* message, const char* detail) {
    printError(message, detail);
    return false;
}

void IMaterialTechniqueMapsReader::printError(const char* message, const char* detail) {
    const std::string text = detail ? platform::format("%s:%s", message, detail) : message;
    os::Printer::log(m_xml->getNodeName(), text.c_str(), ELL_ERROR);
}

}  // namespace kelvor::video
