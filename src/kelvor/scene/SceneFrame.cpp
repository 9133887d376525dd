// CSceneManager: animating, registering and drawing.

#include "kelvor/core/heapsort.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/IShadowReceiverTarget.h"
#include "kelvor/scene/IShadowVolumeSceneNode.h"
#include "kelvor/scene/RenderLists.h"
#include "kelvor/scene/SceneWalk.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "kelvor/video/material/ShadowVolumeMaterial.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <utility>

namespace kelvor::scene {
namespace {

using Pass = E_SCENE_NODE_RENDER_PASS;

/// Registrations since the last frame ended, over all managers.
struct SStats {
    std::int32_t calls = 0;
    // Counts registrations that added nothing to a list: a camera already listed, or a pass that
    // has no list. Nodes that registerSceneNodes drops through isCulled never get as far as
    // registering and are not counted here.
    std::int32_t culled = 0;

    void reset(io::IAttributes& report) {
        // The exchange reports a count and zeroes it in one step, so the next frame starts from 0.
        report.setAttribute("calls", std::exchange(calls, 0));
        report.setAttribute("culled", std::exchange(culled, 0));
    }
} stats;

template <class Entry>
void sortEntries(std::vector<Entry>& list) {
    core::heapsort(list.data(), list.size());
}

/// core::heapsort, with the same comparisons and swaps and so the same order, but asking for the keys two levels
/// down while it compares these: a large list's lower levels lie outside the cache.
template <class T>
void sinkLookingAhead(T* array, std::size_t element, std::size_t end) {
    // Heap positions start at 1, which puts the children of position n at 2n and 2n + 1. The
    // parameter end is one past the last position in the heap.
    const auto at = [array](std::size_t position) -> T& { return array[position - 1]; };
    for (std::size_t child = element * 2; child < end; element = child, child *= 2) {
        // For element 3 the children are 6 and 7, and the entries two levels below those are 24 to
        // 31. Only the first and last of the eight are requested, the last one clamped to the
        // heap.
        if (const std::size_t ahead = child * 4; ahead < end) {
            __builtin_prefetch(&at(ahead));
            __builtin_prefetch(&at(std::min(ahead + 7, end - 1)));
        }
        // Takes the greater of the two children. The element stops sinking once it is not less
        // than that child, which keeps the greatest entry at position 1.
        if (child + 1 < end && at(child) < at(child + 1)) ++child;
        if (!(at(element) < at(child))) return;
        std::swap(at(element), at(child));
    }
}

template <class T>
void heapsortLookingAhead(std::vector<T>& list) {
    T* array = list.data();
    const std::size_t count = list.size();
    // Builds the heap from the last position that has a child back to the first. An empty list or
    // a single entry gives element 0 and skips the loop.
    for (std::size_t element = count / 2; element >= 1; --element) sinkLookingAhead(array, element, count + 1);
    for (std::size_t last = count; last > 1; --last) {
        // Moves the greatest entry behind the shrinking heap, so the list ends in ascending order.
        // From {2, 3, 1} the heap is {3, 2, 1}; the first swap gives {1, 2, 3}, sinking gives {2,
        // 1, 3}, and the second swap gives {1, 2, 3}.
        std::swap(array[0], array[last - 1]);
        sinkLookingAhead(array, 1, last);
    }
}

/// A sorted list visits its nodes out of memory order: asking for a node's frame state a few entries ahead hides most
/// of the wait for it.
constexpr std::size_t PrefetchDistance = 8;
constexpr std::size_t WalkPrefetchDistance = 8;
constexpr std::size_t PrefetchedLines = 4;
constexpr std::size_t CacheLine = 64;

// Asks for the first 4 * 64 = 256 bytes of the node. A prefetch is only a hint and raises no
// fault, so the node may be shorter than that.
void prefetchNode(const ISceneNode& node) {
    const auto* bytes = reinterpret_cast<const char*>(&node);
    for (std::size_t line = 0; line < PrefetchedLines; ++line) __builtin_prefetch(bytes + line * CacheLine);
}

/// Squared distance less a measure of size, so that a light of long reach counts as nearer.
double lightDistance(const ISceneNode& light, const core::vector3df& camera) {
    const core::aabbox3df& box = light.getBoundingBox();
    // A light 10 units away whose box has a diagonal of 12 gets 100 - 72 = 28, which is less than
    // the 36 of a light without extent 6 units away. The result can be negative.
    return double{(light.getAbsolutePosition() - camera).getLengthSQ()} -
           0.5 * (box.maxEdge - box.minEdge).getLengthSQ();
}

void mirrorProjectionInX(ICameraSceneNode& camera) {
    core::matrix4 projection = camera.getProjectionMatrix();
    // These four elements produce the x coordinate after projection, so negating them flips the
    // picture left to right. Doing it twice to the same matrix would undo it.
    for (const int element : {0, 4, 8, 12}) projection[element] = -projection[element];
    camera.setProjectionMatrix(projection, false);
}

}  // namespace

ITimer* CSceneManager::getTimer() const {
    return m_videoDriver->getTimer();
}

void CSceneManager::update(float elapsedMs, bool clocksOnly) {
    // The engine timer gives an absolute time that replaces the clock, while any other value is a
    // step added to it: 1000 plus a step of 16 gives 1016.
    m_timeMs = elapsedMs == UseEngineTimer ? static_cast<float>(getTimer()->getTime()) : m_timeMs + elapsedMs;
    const auto now = platform::toInt<std::uint32_t>(m_timeMs);
    if (clocksOnly)
        m_root->onUpdateTime(now);
    else
        m_root->onAnimate(now);
}

// The order matters: drawInit sets the driver that the shadow receivers draw with, setupCamera
// sets the position from which registration measures distances, and registration fills the lists
// that the last two drawing steps use.
template <class Start>
void CSceneManager::drawFrame(video::IVideoDriver* driver, const Start& start) {
    drawInit(driver);
    setupCamera();
    registerSceneNodes(start);
    drawShadowReceivers();
    renderLists(driver);
    m_renderPass = Pass::None;
    stats.reset(*m_parameters);
}

void CSceneManager::drawAll(ISceneNode* start) {
    drawFrame(m_videoDriver.get(), start);
}

void CSceneManager::drawAll(const std::vector<ISceneNode*>& starts) {
    drawFrame(m_currentDriver, starts);
}

void CSceneManager::drawInit(video::IVideoDriver* driver) {
    m_currentDriver = driver;
    m_parameters->setAttribute("drawn", 0);
    // The parameter is handed to the driver at the start of every frame, so a change to it takes
    // effect with the next frame drawn.
    driver->setOption(video::DriverOption::ZWriteOnTransparent, m_parameters->getBool("Allow_ZWrite_On_Transparent"));
}

void CSceneManager::setupCamera() {
    // Without an active camera, distances are measured from the origin.
    m_cameraPosition = {0, 0, 0};
    if (!m_activeCamera) return;
    // The active camera registers ahead of the walk, wherever it hangs. If the walk reaches it as
    // well, the search in registerNodeForRendering keeps it from being listed twice.
    m_activeCamera->onRegisterSceneNode();
    m_cameraPosition = m_activeCamera->getAbsolutePosition();
}

// Registration

void CSceneManager::registerSceneNodes(ISceneNode* start) {
    // The tests run from left to right, so a hidden node is not tested for culling and a culled
    // one does not register. Failing any of them skips the whole subtree, including children whose
    // own boxes are in view.
    const auto visit = [this](ISceneNode& node) {
        return node.isVisible() && !isCulled(&node) && node.onRegisterSceneNode() ? Walk::Descend : Walk::SkipChildren;
    };
    ISceneNode& top = orRoot(start);
    // Only the root has a kept order; a walk from any other node follows the links.
    if (&top != m_root.get()) {
        walkSubtree(top, visit);
        return;
    }
    // The root's walk, in the kept order: the same visits as following the links, until a visit changes a tree.
    STreeOrder& order = m_lists->treeOrder;
    if (!order.isCurrent(top)) order.rebuild(top);
    const auto& entries = order.entries();
    // Taken after a possible rebuild and before the first visit, so that any change a visit makes
    // shows up as a different version.
    const std::uint64_t version = ISceneNode::getStructureVersion();
    for (std::size_t i = 0; i < entries.size();) {
        if (i + WalkPrefetchDistance < entries.size()) entries[i + WalkPrefetchDistance].node->prefetchWalkedState();
        ISceneNode& node = *entries[i].node;
        const Walk next = visit(node);
        // The visit added, moved or removed nodes, so the remaining entries may no longer match
        // the tree. The walk goes on from this node by following the links.
        if (ISceneNode::getStructureVersion() != version) {
            continueWalk(top, &node, next, visit);
            return;
        }
        // For a root with children A and D, where A has children B and C, the entries are root, A,
        // B, C, D. Skipping A at index 1 goes straight to index 4, which is D.
        i = next == Walk::Descend ? i + 1 : entries[i].afterSubtree;
    }
}

// Lists the tree depth first without recursion. The stack holds the indexes of entered nodes whose
// subtree is not finished; indexes stay valid when the entries move as the vector grows.
void CSceneManager::STreeOrder::rebuild(ISceneNode& root) {
    m_root = &root;
    m_version = ISceneNode::getStructureVersion();
    m_entries.clear();
    m_open.clear();
    const auto place = [this] { return static_cast<std::uint32_t>(m_entries.size()); };
    ISceneNode* node = &root;
    for (;;) {
        m_entries.push_back({node, 0});
        if (!node->getChildren().empty()) {
            m_open.push_back(place() - 1);
            node = node->getChildren().front();
            continue;
        }
        m_entries.back().afterSubtree = place();
        // Climbs until a node has a next sibling, closing the subtree of each parent on the way.
        // The comparison with the root comes first, so siblings of the root are never followed.
        while (node != &root && !node->getNextSibling()) {
            node = node->getParent();
            m_entries[m_open.back()].afterSubtree = place();
            m_open.pop_back();
        }
        if (node == &root) return;
        node = node->getNextSibling();
    }
}

void CSceneManager::registerSceneNodes(const std::vector<ISceneNode*>& starts) {
    // The starts are walked one after another, so a node beneath two of them registers twice. An
    // empty list registers nothing, not even the root.
    for (ISceneNode* start : starts) registerSceneNodes(start);
}

// Visits like registerSceneNodes but leaves out the culling test, so visible nodes outside the
// camera's view register too.
void CSceneManager::registerSceneNodesCompile(ISceneNode* start) {
    walkSubtree(orRoot(start), [](ISceneNode& node) {
        return node.isVisible() && node.onRegisterSceneNode() ? Walk::Descend : Walk::SkipChildren;
    });
}

void CSceneManager::registerSceneNodesCompile(const std::vector<ISceneNode*>& starts) {
    for (ISceneNode* start : starts) registerSceneNodesCompile(start);
}

bool CSceneManager::isCulled(const ISceneNode* node) const {
    if (!m_automaticCulling || !m_activeCamera || node->getAutomaticCulling() == E_CULLING_TYPE::Off) return false;
    const core::aabbox3df& box = node->getTransformedBoundingBox();  // May change the mode.
    return isCulled(box, node->getAutomaticCulling());
}

bool CSceneManager::isCulled(const core::aabbox3df& worldBox, E_CULLING_TYPE mode) const {
    return m_activeCamera && m_activeCamera->getViewFrustum()->culls(worldBox, mode);
}

bool CSceneManager::registerNodeForRendering(ISceneNode* node, E_SCENE_NODE_RENDER_PASS pass) {
    return registerNodeForRendering(node, nullptr, 0, pass);
}

bool CSceneManager::registerNodeForRendering(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
                                             RenderData data, E_SCENE_NODE_RENDER_PASS pass,
                                             const core::vector3df* position, std::int32_t key) {
    ++stats.calls;
    // A registration without a material counts as solid.
    if (pass == Pass::Automatic) pass = material && material->isTransparent() ? Pass::Transparent : Pass::Solid;
    // Comes after Automatic is resolved, so that it catches both the transparent passes chosen
    // there and those asked for directly.
    if (pass == Pass::Transparent && m_transparentAsSolid) pass = Pass::Solid;

    const SUnsortedNodeEntry entry{node, data};
    // Called only for the solid and transparent lists, which spares the other passes the lookup.
    // The last value is a vertex count for entries with a material and the creation order for
    // those without.
    const auto withMaterial = [&] {
        return SDefaultNodeEntry{
            entry, material, key == UseRenderingLayer ? node->getRenderingLayer() : key,
            material ? node->getRenderVertexCount(data) : static_cast<std::int32_t>(node->getCreationOrder())};
    };
    SRenderLists& lists = *m_lists;
    switch (pass) {
    case Pass::Camera:
        // Only cameras are checked for duplicates; in the other lists a node may appear several
        // times, for instance once for each of its materials.
        if (std::ranges::find(lists.cameras, node, &SUnsortedNodeEntry::node) != lists.cameras.end()) break;
        lists.cameras.push_back(entry);
        return true;
    case Pass::Light: lists.lights.push_back({entry, lightDistance(*node, m_cameraPosition)}); return true;
    case Pass::Early: lists.early.push_back(entry); return true;
    case Pass::Solid: lists.solid.push_back(withMaterial()); return true;
    case Pass::ShadowVolume: lists.shadowVolumes.push_back({entry}); return true;
    case Pass::ByRenderData: lists.byRenderData.push_back({entry}); return true;
    case Pass::ShadowCaster: lists.shadowCasters.push_back(entry); return true;
    case Pass::Transparent: {
        const core::vector3df place = position ? *position : node->getAbsoluteTransformation().getTranslation();
        // The offset is added to the squared distance: 5 units away with an offset of 10 gives 35.
        // The same offset therefore shifts a near node by more than a distant one.
        lists.transparent.push_back(
            {withMaterial(), (place - m_cameraPosition).getLengthSQ() + node->getCameraOffset()});
        return true;
    }
    default: break;
    }
    ++stats.culled;
    return false;
}

// Drawing

template <class Entry>
void CSceneManager::renderList(E_SCENE_NODE_RENDER_PASS pass, std::vector<Entry>& list, bool clear, bool cull) {
    // An index past the end gives an entry without a node, which ends the loop below. Lists whose
    // entries carry no sort key report 0 as the key.
    const auto describe = [&list](std::size_t index) -> SRenderedEntry {
        if (index >= list.size()) return {};
        const Entry& entry = list[index];
        if constexpr (std::is_base_of_v<SDefaultNodeEntry, Entry>)
            return {entry.node, entry.data, entry.key};
        else
            return {entry.node, entry.data, 0};
    };

    m_renderPass = pass;
    m_nextEntry = describe(0);
    for (std::size_t next = 1; m_nextEntry.node; ++next) {
        if (next + PrefetchDistance < list.size()) prefetchNode(*list[next + PrefetchDistance].node);
        // The following entry is looked up before the current one draws, so a node can ask in
        // render() what comes next. While the last entry draws, getNextRenderedNode returns null.
        m_currentEntry = std::exchange(m_nextEntry, describe(next));
        if (!cull || !isCulled(m_currentEntry.node)) m_currentEntry.node->render(m_currentEntry.data);
    }
    m_currentEntry = {};
    if (clear) list.clear();
}

void CSceneManager::renderLists(video::IVideoDriver* driver) {
    SRenderLists& lists = *m_lists;
    renderList(Pass::Camera, lists.cameras);
    renderLights(*driver);
    renderList(Pass::Early, lists.early);
    sortSolidList();
    renderList(Pass::Solid, lists.solid);
    // The shadow quad covers what has been drawn by then. Drawing it here shades the solid nodes
    // and leaves the later passes untouched.
    renderShadowVolumes(*driver);
    sortEntries(lists.byRenderData);
    renderList(Pass::ByRenderData, lists.byRenderData);
    // Ranks belong to one list at a time: sortSolidList filled the same table for the solids, so
    // it is filled anew before this list is sorted.
    lists.materialRanks.assign(lists.transparent);
    heapsortLookingAhead(lists.transparent);
    renderList(Pass::Transparent, lists.transparent);

    // With no receivers, drawShadowReceivers returns without emptying this list, and the casters
    // would pile up from frame to frame.
    lists.shadowCasters.clear();
    clearDeletionList();
}

void CSceneManager::sortSolidList() {
    SRenderLists& lists = *m_lists;
    lists.materialRanks.assign(lists.solid);
    auto& keys = lists.solidKeys;
    keys.clear();
    // The heap sort swaps small keys that remember their index, instead of whole entries with
    // their material references.
    for (std::size_t i = 0; i < lists.solid.size(); ++i)
        keys.emplace_back(lists.solid[i], static_cast<std::uint32_t>(i));
    heapsortLookingAhead(keys);
    auto& sorted = lists.solidSorted;
    sorted.clear();
    // Keys with the indexes 2, 0, 1 fetch entries 2, 0 and 1 in that order. Each index occurs
    // once, so no entry is read after it was moved from.
    for (const SSolidSortKey& key : keys) sorted.push_back(std::move(lists.solid[key.index]));
    // Swapping lets both vectors keep their memory for the next frame.
    lists.solid.swap(sorted);
    sorted.clear();
}

void CSceneManager::renderLights(video::IVideoDriver& driver) {
    driver.deleteAllDynamicLights();
    driver.getGlobalMaterialParameterManager()->setParameter(driver.getSceneAmbientLightParameterId(), 0,
                                                             m_ambientLight);

    auto& lights = m_lists->lights;
    sortEntries(lights);
    // Cuts the sorted list to what the driver can take: of 12 lights with a limit of 8, the last 4
    // are not rendered. The minimum keeps a shorter list from being grown with blank entries.
    lights.resize(std::min<std::size_t>(lights.size(), driver.getMaximalDynamicLightCount()));
    renderList(Pass::Light, lights);
}

void CSceneManager::renderShadowVolumes(video::IVideoDriver& driver) {
    auto& volumes = m_lists->shadowVolumes;
    // Noted before renderList, which may empty the list.
    const bool stencilled = !volumes.empty();
    // The volumes must not show on screen, so colour writes are off while they draw; they have to
    // be on again before the quad below.
    driver.setColorMask(false, false, false, false);
    sortEntries(volumes);
    renderList(Pass::ShadowVolume, volumes);
    driver.setColorMask(true, true, true, true);
    if (!stencilled) return;

    const video::SShadowVolumeMaterial& shared = *driver.getShadowVolumeMaterial();
    const boost::intrusive_ptr<video::CMaterial>& material = shared.material;
    if (material) material->setTechnique(shared.draw);
    driver.setMaterial(material);
    driver.drawFullScreenQuad(m_shadowColors.data());
}

void CSceneManager::drawShadowReceivers() {
    if (m_shadowReceivers.empty() || m_lists->shadowCasters.empty()) return;

    // A counted reference, which keeps the viewer's camera alive while the projectors take its
    // place as the active camera.
    const auto viewer = m_activeCamera;
    const video::SColor clearColor = m_currentDriver->getClearColor();
    for (const auto& target : m_shadowReceivers)
        if (target->camera) renderShadowReceiver(*target);
    m_lists->shadowCasters.clear();
    m_currentDriver->setClearColor(clearColor);
    setActiveCamera(viewer.get());
}

void CSceneManager::renderShadowReceiver(IShadowReceiverTarget& target) {
    video::IVideoDriver* driver = m_currentDriver;
    ICameraSceneNode& projector = *target.camera;
    driver->setClearColor(target.clearColor);
    // The projector has to be the active camera because isCulled, called from renderList below,
    // tests against the active camera's frustum.
    setActiveCamera(&projector);
    target.prepare(driver);

    const std::uint32_t viewCount = target.getViewCount();
    for (std::uint32_t view = 0; view < viewCount; ++view) {
        target.selectView(view);
        projector.updateAbsolutePosition(false);
        projector.recalculateMatrices();
        // Follows the recalculation and precedes render(), so that the projector is rendered with
        // the mirrored projection. It is repeated for every view.
        mirrorProjectionInX(projector);
        projector.render(0);
        target.bindView(driver);
        driver->clearBuffers(video::ClearBuffer::Color | video::ClearBuffer::Depth);
        // The list is kept because every view of every target draws it again, and each view culls
        // it against its own frustum.
        renderList(Pass::ShadowCaster, m_lists->shadowCasters, false, true);
        target.finishView(driver);
    }
}

// Material ranks

void CSceneManager::SMaterialRanks::beginList() {
    m_materials.clear();
    // The number of cells must be a power of two for the mask in probe; it starts at 16 and only
    // doubles.
    if (m_cells.empty()) m_cells.resize(16);
    std::ranges::fill(m_cells, SCell{});
}

CSceneManager::SMaterialRanks::SCell& CSceneManager::SMaterialRanks::probe(const video::CMaterial& material) {
    const std::size_t mask = m_cells.size() - 1;
    // Hashes the address, not the contents. Equal materials at different addresses get separate
    // slots, and rankSlots later gives them the same rank.
    auto bits = reinterpret_cast<std::uintptr_t>(&material);
    bits ^= bits >> 17;
    std::size_t i = static_cast<std::size_t>(bits * 0x9E3779B97F4A7C15u >> 7) & mask;
    while (m_cells[i].material && m_cells[i].material != &material) i = (i + 1) & mask;
    return m_cells[i];
}

std::uint32_t CSceneManager::SMaterialRanks::findSlot(const video::CMaterial& material) {
    SCell& cell = probe(material);
    if (cell.material) return cell.slot;
    const auto slot = static_cast<std::uint32_t>(m_materials.size());
    cell = {&material, slot};
    m_materials.push_back(&material);
    // Keeps the table at most half full, so that probe always meets an empty cell and ends. With
    // 16 cells the ninth material makes it grow to 32. The reference to the cell is invalid after
    // that, hence the separate slot variable.
    if (m_materials.size() * 2 > m_cells.size()) grow();
    return slot;
}

void CSceneManager::SMaterialRanks::grow() {
    m_cells.assign(m_cells.size() * 2, SCell{});
    // Slots are positions in the material list, so they stay the same when the cells are laid out
    // anew.
    for (std::size_t slot = 0; slot < m_materials.size(); ++slot)
        probe(*m_materials[slot]) = {m_materials[slot], static_cast<std::uint32_t>(slot)};
}

void CSceneManager::SMaterialRanks::rankSlots() {
    const std::size_t count = m_materials.size();
    m_order.resize(count);
    for (std::size_t slot = 0; slot < count; ++slot) m_order[slot] = static_cast<std::uint32_t>(slot);
    core::heapsort(m_order.data(), count,
                   [this](std::uint32_t a, std::uint32_t b) { return *m_materials[a] < *m_materials[b]; });
    m_rankOfSlot.resize(count);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The rank rises only where a material is greater than the one before it. If slot 1 sorts
        // first and slots 0 and 2 are equal, slot 1 gets rank 1 and both others get rank 2; no
        // material gets 0.
        if (i == 0 || *m_materials[m_order[i - 1]] < *m_materials[m_order[i]]) ++rank;
        m_rankOfSlot[m_order[i]] = rank;
    }
}

E_SCENE_NODE_RENDER_PASS CSceneManager::setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass) {
    // Returns the previous pass, so a caller can put it back afterwards.
    return std::exchange(m_renderPass, pass);
}

ISceneNode* CSceneManager::SRenderedEntry::read(RenderData* dataOut, std::int32_t* keyOut) const {
    // Either pointer may be null when the caller does not want that value.
    if (dataOut) *dataOut = data;
    if (keyOut) *keyOut = key;
    return node;
}

ISceneNode* CSceneManager::getCurrentRenderedNode(RenderData* data, std::int32_t* key) const {
    return m_currentEntry.read(data, key);
}

ISceneNode* CSceneManager::getNextRenderedNode(RenderData* data, std::int32_t* key) const {
    return m_nextEntry.read(data, key);
}

}  // namespace kelvor::scene
