// The handle and its lookups. Construction is in SceneConstruction.cpp, effects and materials in material/.

#include "kelvor/collada/CColladaDatabase.h"

#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/os/Printer.h"

#include <strings.h>
#include <cstring>
#include <utility>

namespace kelvor::collada {

// Callers store its address as their factory, so it has to outlive the handles that use it.
CColladaFactory CColladaDatabase::DefaultFactory;

namespace {

// A file whose count is 0 is not counted at all. clear() makes the same test, so that each grab is
// matched by one drop; change the two together.
void grab(CResFile* file) {
    if (file && file->getReferenceCount() != 0) file->grab();
}

// Returns its argument so that the constructors can take their reference in the initialiser list.
// Null passes through and makes an empty handle.
CResFile* hold(CResFile* file) {
    grab(file);
    return file;
}

CResFileManager* managerOf(const CColladaDatabase* database) {
    return database ? database->getResFileManager() : nullptr;
}

}  // namespace

CColladaDatabase::CColladaDatabase(CResFileManager* files, const char* name, CColladaFactory* factory)
    : m_file(hold(files ? files->load(name) : nullptr)), m_factory(factory) {}

CColladaDatabase::CColladaDatabase(CResFileManager* files, io::IReadFile* file, CColladaFactory* factory)
    : CColladaDatabase(files, file, false, factory) {}

CColladaDatabase::CColladaDatabase(CResFileManager* files, io::IReadFile* file, bool resident, CColladaFactory* factory)
    : m_file(hold(files ? files->load(file, false, resident) : nullptr)), m_factory(factory) {}

// Loads name as seen from the other database's file, through that file's manager. If relativeTo is
// null or empty, the new handle is empty too.
CColladaDatabase::CColladaDatabase(const CColladaDatabase* relativeTo, const char* name, CColladaFactory* factory)
    : m_file(hold(managerOf(relativeTo) ? managerOf(relativeTo)->get(relativeTo->m_file, name, true) : nullptr)),
      m_factory(factory) {}

CColladaDatabase::CColladaDatabase(CResFile* file, CColladaFactory* factory) : m_file(hold(file)), m_factory(factory) {}

// Both handles share the same file and its records; only the reference count grows.
CColladaDatabase::CColladaDatabase(const CColladaDatabase& other)
    : m_file(hold(other.m_file)), m_factory(other.m_factory) {}

// The parameter is already a copy, so swapping is enough and assigning a handle to itself does no
// harm. The old file leaves with the parameter at the end of the call.
CColladaDatabase& CColladaDatabase::operator=(CColladaDatabase other) {
    std::swap(m_file, other.m_file);
    std::swap(m_factory, other.m_factory);
    return *this;
}

// Lets go of the file, and has the cache unload it when nobody else uses it. With a count of 2,
// this handle and the cache, an auto-unloading cache drops it altogether; with 3, another user
// remains and only the count falls.
void CColladaDatabase::clear() {
    // Emptied first, so a second clear() finds nothing to do.
    CResFile* file = std::exchange(m_file, nullptr);
    if (!file || file->getReferenceCount() == 0) return;
    // Decided before letting go: once dropped, the file may be gone.
    constexpr std::int32_t ThisAndTheCache = 2;
    CResFileManager* cache = file->getManager();
    // A count of 2 proves nothing by itself, as the other reference might not be the cache's;
    // hence isCached as well.
    const bool last =
        cache && cache->getAutoUnload() && file->getReferenceCount() == ThisAndTheCache && cache->isCached(file);
    // Has to come before the drop, while this handle's reference still keeps the file alive.
    if (last && ReleaseStreamedAnimation) ReleaseStreamedAnimation(file);
    file->drop();
    // The file can still be read here, because last means that the cache's own reference remains.
    if (last) cache->unload(file->getRoot(), false);
}

CResFileManager* CColladaDatabase::getResFileManager() const {
    return m_file ? m_file->getManager() : nullptr;
}

CAnimationStreamingManager* CColladaDatabase::getAnimationStreamingManager() const {
    const CResFileManager* files = getResFileManager();
    return files ? files->getAnimationStreamingManager() : nullptr;
}

const char* CColladaDatabase::getFileName() const {
    return m_file ? m_file->getName().c_str() : nullptr;
}

// Records

SCollada& CColladaDatabase::getRoot() const {
    // Stands in for the root of an empty handle, so that lookups find nothing and need no null
    // test. All empty handles share this one object, so nothing may be written to it.
    static SCollada empty{};
    SCollada* root = m_file ? m_file->getRoot() : nullptr;
    return root ? *root : empty;
}

const char* CColladaDatabase::getVersion() const {
    return getRoot().version.c_str();
}
const res::vector<SInstance>& CColladaDatabase::getScene() const {
    return getRoot().scene;
}
// Never null, even for an empty handle, which gives the library of the empty root.
SLibraryAnimationClips* CColladaDatabase::getAnimationClipLibrary() const {
    return &getRoot().clips;
}

// A segment includes its start but not its end: with 0 to 100 and 100 to 200, time 100 falls in
// the second. A time that no segment covers, such as 250 or -5, gets the last one. Null means that
// there is no table or that it is empty.
SAnimationSegment* CColladaDatabase::getAnimationSegment(int time) const {
    res::vector<SAnimationSegment>* table = getRoot().segments.get();
    if (!table || table->empty()) return nullptr;
    for (SAnimationSegment& segment : *table) {
        if (segment.start <= time && time < segment.end) return &segment;
    }
    return &(*table)[table->size() - 1];
}

// Defines the lookup by index and the lookup by id for one kind of record. A null id gives null,
// and on an empty handle both search the empty root. The results point into the file's own
// records, so they are good only while the file is loaded.
#define KELVOR_LOOKUPS(Record, Method, library)                \
    Record* CColladaDatabase::Method(int index) const {        \
        return getRoot().library.find(index);                  \
    }                                                          \
    Record* CColladaDatabase::Method(const char* id) const {   \
        return id ? findById(getRoot().library, id) : nullptr; \
    }

KELVOR_LOOKUPS(SAnimation, getAnimation, animations)
KELVOR_LOOKUPS(SAnimationClip, getAnimationClip, clips)
KELVOR_LOOKUPS(SCamera, getCamera, cameras)
KELVOR_LOOKUPS(SLight, getLight, lights)
KELVOR_LOOKUPS(SImage, getImage, images)
KELVOR_LOOKUPS(SEffect, getEffect, effects)
KELVOR_LOOKUPS(SMaterial, getMaterial, materials)
KELVOR_LOOKUPS(SGeometry, getGeometry, geometries)
KELVOR_LOOKUPS(SController, getController, controllers)
KELVOR_LOOKUPS(SEmitter, getEmitter, emitters)
KELVOR_LOOKUPS(SKNPSEmitter, getKNPSEmitter, knpsEmitters)
KELVOR_LOOKUPS(SForce, getForce, forces)
KELVOR_LOOKUPS(SCoronas, getCoronas, coronas)
KELVOR_LOOKUPS(SVisualScene, getVisualScene, visualScenes)
#undef KELVOR_LOOKUPS

SMaterial* CColladaDatabase::getMaterial(const char* file, const char* id) const {
    // No file name means this database's own materials.
    if (!file || !*file) return getMaterial(id);
    // The record stays valid while the other file is cached; this file holds it from now on.
    const CColladaDatabase other(this, file, nullptr);
    SMaterial* material = other.getMaterial(id);
    // The local handle goes away on return, so the record may be given out only if this file has
    // managed to hold the other one. When the material isn't found, no hold is taken.
    return material && m_file && m_file->hold(other.getFile()) ? material : nullptr;
}

// A binding that names a file is resolved by id in that file; otherwise its index counts in this
// database.
SMaterial* CColladaDatabase::getMaterial(const SInstanceMaterial& binding) const {
    if (!binding.file.empty()) return getMaterial(binding.file.c_str(), binding.url.urlId());
    return getMaterial(binding.materialIndex);
}

// On entry kinds is the set of kinds to try; on success it is narrowed to the one found, and on
// failure it is left alone. Kinds without a row in the table, such as cameras and lights, are
// never found.
void* CColladaDatabase::find(const char* id, std::uint32_t& kinds) const {
    using Lookup = void* (*)(const CColladaDatabase&, const char*);
    static constexpr std::pair<Kind, Lookup> Lookups[] = {
        {AnimationKind, [](const CColladaDatabase& d, const char* i) -> void* { return d.getAnimation(i); }},
        {AnimationClipKind, [](const CColladaDatabase& d, const char* i) -> void* { return d.getAnimationClip(i); }},
        {ImageKind, [](const CColladaDatabase& d, const char* i) -> void* { return d.getImage(i); }},
        {EffectKind, [](const CColladaDatabase& d, const char* i) -> void* { return d.getEffect(i); }},
        {MaterialKind, [](const CColladaDatabase& d, const char* i) -> void* { return d.getMaterial(i); }},
        {GeometryKind, [](const CColladaDatabase& d, const char* i) -> void* { return d.getGeometry(i); }},
        {ControllerKind, [](const CColladaDatabase& d, const char* i) -> void* { return d.getController(i); }},
        {VisualSceneKind, [](const CColladaDatabase& d, const char* i) -> void* { return d.getVisualScene(i); }},
    };
    // The table's order decides when an id exists in several libraries: asked for animations and
    // materials, an id found in both gives the animation.
    for (const auto& [kind, lookup] : Lookups) {
        if (!(kinds & kind)) continue;
        if (void* record = lookup(*this, id)) {
            kinds = kind;
            return record;
        }
    }
    return nullptr;
}

// Searches the first visual scene only, depth first, so of several nodes with the same id the
// first in that order wins.
SNode* CColladaDatabase::getNode(const char* uid) const {
    SVisualScene* scene = getVisualScene(0);
    if (!scene || !uid) return nullptr;
    for (SNode& node : scene->nodes) {
        if (SNode* found = getNode(uid, node)) return found;
    }
    return nullptr;
}

// The start node itself counts as a match, and is tested before its children.
SNode* CColladaDatabase::getNode(const char* uid, SNode& start) const {
    // The load has proved that no node contains itself.
    if (!uid) return nullptr;
    if (start.id == uid) return &start;
    for (SNode& child : start.children) {
        if (SNode* found = getNode(uid, child)) return found;
    }
    return nullptr;
}

// Animations

namespace {

using Type = SChannel::Type;

// Both ends are included. The ranges rest on the order of the enumerators in SChannel::Type, so a
// new type placed between two others joins their range.
bool within(Type type, Type first, Type last) {
    return type >= first && type <= last;
}

// Position, rotation and texture transform types match as families: a request for Position accepts
// a PositionZ channel. The sub-target is compared only for the remaining types, which must be
// equal as well.
bool matches(const SChannel& channel, Type wanted, std::uint8_t subTarget) {
    const Type type = channel.type;
    if (within(wanted, Type::Position, Type::PositionZ)) return within(type, Type::Position, Type::PositionZ);
    if (wanted == Type::Rotation || wanted == Type::RotationLast)
        return type == Type::Rotation || type == Type::RotationLast;
    if (within(wanted, Type::TextureTransformFirst, Type::TextureTransformLast) ||
        wanted == Type::AnyTextureTransform) {
        return within(type, Type::TextureTransformFirst, Type::TextureTransformLast);
    }
    return type == wanted && channel.getSubTargetIndex() == subTarget;
}

}  // namespace

// An animation is judged by its first channel alone, so each must have at least one. The first
// match in file order wins.
SAnimation* CColladaDatabase::getAnimation(const char* target, SChannel::Type type, std::uint8_t subTarget) const {
    if (!target) return nullptr;
    for (SAnimation& animation : getRoot().animations) {
        const SChannel& first = animation.channels[0];
        if (first.target == target && matches(first, type, subTarget)) return &animation;
    }
    return nullptr;
}

// Here the type must be equal, without the families of matches(). The parameter's name is compared
// without regard to case, the target's exactly.
SAnimation* CColladaDatabase::getAnimation(const char* target, int type, const char* parameter) const {
    if (!target || !parameter) return nullptr;
    for (SAnimation& animation : getRoot().animations) {
        const SChannel& first = animation.channels[0];
        // namesParameter() is asked before getParameterName(), so the name is read only from
        // channels that have one.
        if (static_cast<int>(first.type) == type && first.namesParameter() &&
            strcasecmp(first.getParameterName().c_str(), parameter) == 0 && first.target == target) {
            return &animation;
        }
    }
    return nullptr;
}

// Finds this database's animation of the same property. Only the channel's target, type and
// sub-target are used, so it may come from another file.
SAnimation* CColladaDatabase::getBlendableAnimation(const SChannel* channel) const {
    return channel ? getAnimation(channel->target.c_str(), channel->type, channel->getSubTargetIndex()) : nullptr;
}

SAnimation* CColladaDatabase::getBlendableAnimation(const SAnimation* animation) const {
    return animation ? getBlendableAnimation(&animation->channels[0]) : nullptr;
}

// Gives a pointer to the value inside the record, not a copy, so writing through it changes the
// loaded scene. What subTarget points to depends on the type: a byte index for a morph weight, a C
// string for a material parameter; other types ignore it.
bool CColladaDatabase::getDefaultValue(const char* target, SChannel::Type type, void** out,
                                       const void* subTarget) const {
    *out = nullptr;
    if (!target) return false;
    SNode* node = nullptr;
    // Shared by the node types: finds the target node and lets the given function pick the field.
    // The search runs only in the branch that is taken.
    const auto nodeField = [&](auto member) -> void* {
        node = getNode(target);
        return node ? static_cast<void*>(member(*node)) : nullptr;
    };
    // Each type in the position range gets the whole position, even PositionZ, and rotations
    // likewise. Scale differs: Scale and ScaleX point to x, ScaleY and ScaleZ to their own
    // component.
    if (within(type, Type::Position, Type::PositionZ)) {
        *out = nodeField([](SNode& n) { return &n.position; });
    } else if (within(type, Type::Rotation, Type::RotationLast)) {
        *out = nodeField([](SNode& n) { return &n.rotation; });
    } else if (type == Type::Scale || type == Type::ScaleX) {
        *out = nodeField([](SNode& n) { return &n.scale.x; });
    } else if (type == Type::ScaleY) {
        *out = nodeField([](SNode& n) { return &n.scale.y; });
    } else if (type == Type::ScaleZ) {
        *out = nodeField([](SNode& n) { return &n.scale.z; });
    } else if (type == Type::Visibility) {
        *out = nodeField([](SNode& n) { return &n.visible; });
    } else if (type == Type::MorphWeight) {
        SController* controller = getController(target);
        SMorph* morph = controller ? controller->getMorph() : nullptr;
        // Without a sub-target the first weight is meant. An index past the last target, such as 3
        // of 3, leaves the result null.
        const std::uint8_t index = subTarget ? *static_cast<const std::uint8_t*>(subTarget) : 0;
        if (morph && index < morph->targets.size()) *out = &morph->weights[index];
    } else if (type == Type::LightColor) {
        if (SLight* light = getLight(target)) *out = &light->color;
    } else if (type == Type::MaterialParameter) {
        SMaterial* material = getMaterial(target);
        if (!material) {
            os::Printer::log((std::string("Material \"") + target + "\" not found.").c_str(), ELL_WARNING);
        } else {
            const auto* name = static_cast<const char*>(subTarget);
            for (const SSetParam& parameter : material->parameters) {
                if (name && parameter.name == name) os::Printer::log("TODO - SetParam Default Values");
            }
        }
    }
    return *out != nullptr;
}

bool CColladaDatabase::getDefaultValue(const SChannel* channel, void** out) const {
    *out = nullptr;
    if (!channel) return false;
    const std::uint8_t index = channel->getSubTargetIndex();
    // Packs the sub-target in the form that the overload above expects for the type. The index is
    // a local variable, so its address is good for this call only.
    const void* subTarget =
        channel->namesParameter() ? static_cast<const void*>(channel->getParameterName().c_str()) : &index;
    return getDefaultValue(channel->target.c_str(), channel->type, out, subTarget);
}

bool CColladaDatabase::getDefaultValue(const SAnimation* animation, void** out) const {
    *out = nullptr;
    return animation && getDefaultValue(&animation->channels[0], out);
}

// Adds the binding to a list threaded through the bindings themselves, newest first: linking A and
// then B gives B, A. The list stores pointers, so a binding has to stay in place while it is
// linked.
void CColladaDatabase::linkInstanceMaterial(SInstanceMaterial* binding) const {
    // Without a file the root would be the shared empty one, which must stay unchanged.
    if (!binding || !m_file) return;
    SCollada& root = getRoot();
    for (const SInstanceMaterial* linked = root.linkedBindings.get(); linked; linked = linked->nextLinked.get()) {
        // Linking a binding twice would overwrite its nextLinked and could close the list into a
        // ring.
        if (linked == binding) return;
    }
    // The old head is saved in the new binding before it is replaced; the other way round, the
    // binding would point to itself and the rest would be lost.
    binding->nextLinked.set(root.linkedBindings.get());
    root.linkedBindings.set(binding);
}

}  // namespace kelvor::collada
