// Scene files: loaded as a stream and as a resident image, relocated and checked; then, as the game does it, built
// with their animators and effects, played and drawn for a few frames on a real context and unloaded: once from the
// data folder by name, as the game loads its scenes (animation keys streamed from the file's tail, the effects built
// through the effect library as the post effects take theirs), and once as a resident image. Between the
// frames the scene is animated as a character is: its animator taken over with its clock and events, each clip posed,
// and a blend chain over the file's clips cross-fading one into the next; each modular skin puts on every module of
// each category in turn. As a level is built, each node's user property is read, the scene's materials are listed and
// its images, lights, particle systems and morphs are looked up by their ids. The game's camera looks on. A parent that
// the file names is missing.
#include "DataFolder.h"
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CImage.h"
#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/CAnimationSet.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorBlender.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"
#include "kelvor/collada/animation/CTimelineController.h"
#include "kelvor/collada/animation/ISceneNodeAnimator.h"
#include "kelvor/collada/check/CheckRecords.h"
#include "kelvor/collada/mesh/CModularSkinnedMesh.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/CSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/device/createDevice.h"
#include "kelvor/io/CMemoryWriteFile.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/res/File.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/IEffectLibrary.h"
#include "support/GlDevice.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kelvor;

namespace {

/// The name under which each input is loaded; the hand-laid seeds' materials borrow effects from it.
constexpr const char* kFileName = "fuzz.zozi";

class MemoryReader final : public res::FileReader {
public:
    MemoryReader(const uint8_t* data, size_t size) : m_data(data), m_size(static_cast<long>(size)) {}
    long tell() override { return m_position; }
    unsigned int read(void* buffer, unsigned int bytes) override {
        const long count = std::min<long>(bytes, m_size - m_position);
        if (count > 0) std::memcpy(buffer, m_data + m_position, static_cast<size_t>(count));
        m_position += std::max<long>(count, 0);
        return static_cast<unsigned int>(std::max<long>(count, 0));
    }
    bool seek(long position, bool relative) override {
        const long target = relative ? m_position + position : position;
        if (target < 0 || target > m_size) return false;
        m_position = target;
        return true;
    }
    long getSize() override { return m_size; }

private:
    const uint8_t* m_data;
    long m_size;
    long m_position = 0;
};

void check(const res::File& file) {
    const char* error = nullptr;
    if (collada::SCollada* root = collada::checkRecords(file, error)) collada::releaseRecords(*root);
}

support::GlDevice& device() {
    // A data folder of its own, with the game's effects and their shaders: a name in an input reaches nothing else.
    // Kept to the end of the process, as the game keeps its driver.
    static support::GlDevice* const made = [] {
        auto* made = new support::GlDevice({64, 48});
        removeAtExit(made->data.path());
        return made;
    }();
    return *made;
}

/// The game's camera, which billboards turn to and culling sees from; the scene files' own cameras may take its place
/// while they are built, and it takes it back for each input.
scene::ICameraSceneNode& camera(scene::CSceneManager& scenes) {
    static scene::ICameraSceneNode* const made = [&] {
        auto* made = static_cast<scene::ICameraSceneNode*>(scenes.addSceneNode("camera"));
        made->setPosition({3, 4, 8});
        made->setTarget({0, 0, 0});
        return made;
    }();
    return *made;
}

/// Puts on each module of each category of every modular skin in the scene, then the defaults again, as changing
/// equipment does; a skin drawn once without skinning and again with it.
void changeModules(scene::ISceneNode& node, std::size_t& budget) {
    constexpr std::int32_t kMostModules = 8;
    if (budget == 0) return;
    --budget;
    if (auto* skin = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(&node)) {
        collada::CModularSkinnedMesh& mesh = *skin->getModularMesh();
        const std::int32_t categories = std::min(mesh.getCategoryCount(), kMostModules);
        for (std::int32_t category = 0; category < categories; ++category) {
            const std::int32_t modules = std::min(mesh.getCategoryModuleCount(category), kMostModules);
            for (std::int32_t module = 0; module < modules; ++module) mesh.setCategoryModule(category, module, true);
            mesh.setCategoryModule(mesh.getCategoryName(category), mesh.getModuleName(category, 0), true);
            (void)mesh.getCurrentModuleName(category);
        }
        mesh.setIsSkinningEnabled(false);
        mesh.setIsSkinningEnabled(true);
    }
    for (scene::ISceneNode* child : node.getChildren()) changeModules(*child, budget);
}

/// What building a level asks of a scene: each node's user property (the first `kMostNodes`), the materials it holds,
/// and the images, lights, particle systems and morphs that the file lists, by their ids; then the attributes of the
/// whole. Materials that no node binds are not made: the game never asks for them.
void buildAsALevel(collada::CRootSceneNode& root, IDevice& engine) {
    constexpr std::size_t kMostNodes = 4096;
    std::vector<scene::ISceneNode*> pending = {&root};
    for (std::size_t seen = 0; !pending.empty() && seen < kMostNodes; ++seen) {
        scene::ISceneNode* node = pending.back();
        pending.pop_back();
        if (const auto* placed = dynamic_cast<const collada::CSceneNode*>(node)) {
            (void)placed->getUserPropertyStr();
            (void)placed->getUserProperty();
        }
        for (scene::ISceneNode* child : node->getChildren()) pending.push_back(child);
    }
    const collada::SCollada& records = root.getDatabase().getRoot();
    video::IVideoDriver* driver = engine.getVideoDriver();
    for (std::uint32_t i = 0; i < root.getMaterialCount(); ++i) (void)root.getMaterial(i);
    for (const collada::SImage& image : records.images) (void)root.getImage(image.id.c_str());
    for (const collada::SLight& light : records.lights) (void)root.getLight(light.id.c_str());
    for (const collada::SEmitter& emitter : records.emitters) (void)root.getParticleSystem(emitter.id.c_str());
    for (const collada::SController& controller : records.controllers)
        (void)root.getMorphingMesh(controller.id.c_str());
    const boost::intrusive_ptr<io::IAttributes> attributes = engine.getFileSystem()->createEmptyAttributes(driver);
    root.serializeAttributes(attributes.get(), nullptr);
}

/// Reads the value of each track that an animator drives, at one time, as a program that looks at a pose does.
void readValues(collada::ISceneNodeAnimator& animator, std::uint32_t time) {
    constexpr int kMostTargets = 512;
    constexpr int kLargestValue = 256;
    alignas(16) std::byte value[kLargestValue];
    const int targets = std::min(animator.getTargetCount(), kMostTargets);
    for (int i = 0; i < targets; ++i) {
        if (animator.getTargetSize(i) <= kLargestValue) animator.getAnimationValue(i, time, value);
    }
}

/// Takes the animator that the scene carries off it, as a character does, keeps its clock and events, and poses the
/// start, the middle and the end of each clip (the first few), delivering the events passed on the way.
void playClips(collada::CRootSceneNode& root) {
    constexpr std::int32_t kMostClips = 8;
    boost::intrusive_ptr<collada::ISceneNodeAnimator> animator;
    for (const auto& carried : root.getAnimators()) {
        if ((animator = dynamic_cast<collada::ISceneNodeAnimator*>(carried.get()))) break;
    }
    if (!animator) return;
    root.removeAnimators();
    animator->onBind(&root);
    const boost::intrusive_ptr<scene::ITimelineController> clock = animator->getTimelineCtrl();
    animator->setTimelineCtrl(nullptr);
    const boost::intrusive_ptr<collada::CEventsManager> events = animator->getEventsManager();
    if (events) {
        events->callback = [](const collada::STriggeredEvent&, void* heard) { ++*static_cast<int*>(heard); };
        static int heard = 0;
        events->userData = &heard;
        animator->setEventsManager(nullptr);
    }
    const std::int32_t length = animator->getLength();
    const auto pose = [&](std::int32_t before, std::int32_t time) {
        if (events) events->onUpdate(before, time);
        const std::int32_t posed = std::max(0, length > 0 ? std::min(time, length - 1) : time);
        animator->animateNode(&root, static_cast<std::uint32_t>(posed));
    };
    if (!clock) {
        pose(0, length / 2);
        return;
    }
    const std::int32_t clips = std::min(clock->getClipCount(), kMostClips);
    const collada::SEventsTrack* track = root.getDatabase().getRoot().events.get();
    for (std::int32_t clip = 0; clip < clips; ++clip) {
        const std::int32_t start = clock->getClipStart(clip), end = clock->getClipEnd(clip);
        // How often a clip raises an event of a name, and how often it will still, as a character asks.
        if (events && track) {
            constexpr std::size_t kMostNames = 8;
            std::size_t asked = 0;
            for (const auto& names : track->eventLists) {
                for (const auto& name : names) {
                    if (asked++ == kMostNames) break;
                    (void)events->getEventCount(name.c_str(), start, end);
                    (void)events->getEventCount(name.c_str(), start + (end - start) / 2, end);
                }
                if (asked > kMostNames) break;
            }
        }
        clock->setClip(clock->getClipName(clip));
        clock->setLoop(clip % 2 == 0);
        pose(start, start);
        pose(start, start + (end - start) / 2);
        pose(start + (end - start) / 2, end);
        clock->update(end);
    }
    clock->setRange(0, length, true);
    clock->update(length / 3);
    readValues(*animator, static_cast<std::uint32_t>(std::max(length / 2, 0)));
    if (events) events->callback = nullptr;
}

/// The blend chain that a character builds over the clips of its animation file, bound to the scene: two animator
/// sets on one animation set, each on its own clock, mixed by a blender while the weights move from one to the other.
/// Then a blend of that blend with a set of its own, at the weights given.
void blendClips(collada::CRootSceneNode& root, const std::array<float, 2>& outerWeights) {
    using namespace collada;
    const CColladaDatabase& database = root.getDatabase();
    if (!database) return;
    const auto set = makeRef<CAnimationSet>();
    set->addAnimationLibrary(database);
    set->compile();
    const auto outgoingClock = makeRef<CTimelineController>(), incomingClock = makeRef<CTimelineController>();
    const auto outgoing = makeRef<CSceneNodeAnimatorSet>(set), incoming = makeRef<CSceneNodeAnimatorSet>(set);
    outgoing->setTimelineCtrl(outgoingClock.get());
    outgoing->setEventsManager(nullptr);
    incoming->setTimelineCtrl(incomingClock.get());
    incoming->setEventsManager(nullptr);
    const auto blender = makeRef<CSceneNodeAnimatorBlender>();
    blender->addAnimator(outgoing.get());
    blender->addAnimator(incoming.get());
    blender->compile(nullptr);
    blender->setTimelineCtrl(nullptr);
    blender->setEventsManager(nullptr);
    std::fill(blender->getWeights().begin(), blender->getWeights().end(), 0.0f);
    blender->onBind(&root);
    // A set that also drives the transformations that no clip animates, from the scene's nodes and from the file's.
    const auto templated = makeRef<CAnimationSet>();
    templated->addAnimationTemplate(&root);
    templated->addAnimationLibrary(database.getResFileManager(), database.getFileName());
    templated->compile();
    templated->addAnimationTemplate(&database);
    templated->compile();
    const auto whole = makeRef<CSceneNodeAnimatorSet>(templated);
    whole->onBind(&root);
    for (int clip = 0; clip < templated->getAnimationCount(); ++clip) {
        whole->setCurrentAnimation(clip);
        whole->animateNode(&root, static_cast<std::uint32_t>(std::max(templated->getAnimationLength(0), 0) / 2));
    }
    const std::int32_t end = std::max(set->getAnimationEnd(0), 1);
    for (const float weight : {1.0f, 0.7f, 0.2f, 0.0f}) {
        std::vector<float>& weights = blender->getWeights();
        if (weights.size() >= 2) {
            weights[0] = weight;
            weights[1] = 1 - weight;
        }
        const auto at = static_cast<std::int32_t>(static_cast<float>(end) * (1 - weight));
        outgoingClock->setRange(end - at, end - at, true);
        incomingClock->setRange(at, at, true);
        blender->animateNode(nullptr, 0);
    }
    // A blend of that blend with a set of its own, which evaluates the inner one's values without applying them.
    const auto outer = makeRef<CSceneNodeAnimatorBlender>();
    outer->addAnimator(blender.get());
    outer->addAnimator(whole.get());
    outer->compile(nullptr);
    outer->setTimelineCtrl(nullptr);
    outer->onBind(&root);
    outer->getWeights() = {outerWeights[0], outerWeights[1]};
    outer->animateNode(nullptr, static_cast<std::uint32_t>(end / 2));
    readValues(*whole, static_cast<std::uint32_t>(end / 3));
}

/// Binds the animator of the file, built again on its own, to the scene, as a character binds the animation file that
/// its description names to its mesh, and poses it at the start, the middle and the end.
void animateWithItsOwnFile(collada::CRootSceneNode& root) {
    const auto built = collada::CColladaDatabase::constructAnimator(&device().resFiles(), kFileName, nullptr);
    auto* animator = dynamic_cast<collada::ISceneNodeAnimator*>(built.get());
    if (!animator) return;
    animator->onBind(&root);
    const std::int32_t length = std::max(animator->getLength(), 1);
    for (const std::int32_t time : {0, length / 2, length - 1}) {
        animator->animateNode(&root, static_cast<std::uint32_t>(time));
    }
}

/// Builds each effect of the file by its id through the effect library, as the game's post effects take theirs from a
/// scene file that holds nothing else.
void buildEffects(video::IVideoDriver& driver) {
    constexpr std::size_t kMostEffects = 64;
    if (!video::EffectLibrary) return;
    const std::unique_ptr<video::IEffectFile> file = video::EffectLibrary->open(&driver, kFileName, nullptr);
    if (!file) return;
    std::vector<std::string> ids;
    if (collada::CResFile* loaded = collada::CResFileManager::of(&driver)->get(kFileName, false)) {
        for (const collada::SEffect& effect : loaded->getRoot()->effects) {
            if (ids.size() == kMostEffects) break;
            ids.emplace_back(effect.id.c_str());
        }
    }
    for (const std::string& id : ids) (void)file->constructEffect(driver, id.c_str());
    (void)file->constructEffect(driver, "no such effect");
}

/// How a scene file reaches the game: from the data folder by its name, streamed, with its animation keys read from
/// the file's tail as they are played; or as a resident image that the file system holds in memory.
enum class Source { Folder, Resident };

/// Builds the scene with its animators, plays a few frames of it and lets it go.
void play(const uint8_t* data, size_t size, Source source) {
    support::GlDevice& gl = device();
    IDevice& engine = *gl.get();
    {
        // The scene goes before the file is unloaded: a file that something holds stays loaded.
        boost::intrusive_ptr<collada::CRootSceneNode> root;
        if (source == Source::Folder) {
            writeFile((gl.data.path() / kFileName).string(), data, size);
            root = collada::CColladaDatabase::constructScene(engine.getVideoDriver(), kFileName, true, nullptr);
            buildEffects(*engine.getVideoDriver());
        } else {
            const auto file = io::createMemoryReadFile(data, static_cast<int32_t>(size), kFileName, false);
            root = collada::CColladaDatabase::constructScene(engine.getVideoDriver(), file.get(), true, true, nullptr);
        }
        if (root) {
            scene::CSceneManager& scenes = *engine.getSceneManager();
            scenes.setActiveCamera(&camera(scenes));
            scenes.getRootSceneNode()->addChild(root.get());
            const auto frame = [&](float elapsed) {
                scenes.update(elapsed, false);
                gl.beginFrame();
                scenes.drawAll();
                gl.endFrame();
            };
            for (const float elapsed : {0.0f, 40.0f, 700.0f, 9000.0f}) frame(elapsed);
            // The outer blend's weights are the two halves of the input's last byte, each of 0 to 15: both may
            // weigh, or one, or neither.
            const std::uint8_t last = size == 0 ? 0 : data[size - 1];
            blendClips(*root, {static_cast<float>(last & 0x0F), static_cast<float>(last >> 4)});
            frame(40);
            playClips(*root);
            frame(40);
            std::size_t budget = 4096;
            changeModules(*root, budget);
            frame(40);
            buildAsALevel(*root, engine);
            if (source == Source::Folder) animateWithItsOwnFile(*root);
            root->resetTransform(true);
            frame(40);
            // The scene manager writes the tree it holds as a description, each of the file's nodes with its
            // attributes.
            io::CMemoryWriteFile description;
            scenes.saveScene(&description);
            root->remove();
        }
    }
    gl.resFiles().unloadAll();
    // What the input built is gone with it; a file or handle left over would be met by the next input.
    if (gl.resFiles().getFileCount() != 0) std::abort();
    gl.log.clear();
}

}  // namespace

// The context is made before the first input, as the leak checker needs the GL driver's thread-local storage to be
// there from the start: a driver loaded later makes it fail as it scans.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    device();
    {
        MemoryReader reader(data, size);
        res::File file;
        if (!file.Init(&reader, [](const char*) -> const res::File* { return nullptr; })) check(file);
    }
    {
        res::File file;
        if (!file.Init(data, size)) check(file);
    }
    if (size <= INT32_MAX) {
        play(data, size, Source::Folder);
        play(data, size, Source::Resident);
    }
    return 0;
}
