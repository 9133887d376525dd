/*
 * Descends through a scene file's records and hands their pointers, texts and runtime fields to a
 * visitor, which proves or releases them. walk() first has the library arrays accepted and then
 * goes into their elements, because materials, samplers and morph targets hold indices into other
 * libraries. A field is accepted before anything is read through it, so the order of tests inside
 * a condition matters. The first false travels back up through the callers and ends the walk. The
 * shared helpers let null pass, so a record that must exist is tested for null beside them.
 */
#pragma once

#include "kelvor/collada/mesh/StoredRecords.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/video/material/shader/IShader.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

// The one typed walk over the records of a scene file. A visitor decides what happens at each field:
//
//     bool array(res::Ptr<T>& field, std::uint64_t count, std::uint64_t bytes)  true: the elements may be visited
//     bool removable(res::Ptr<T>& field, std::uint64_t bytes)                   the same for data that may lie in a
//                                                                               removable section: vertices, indices
//     bool text(const std::uint32_t& word)                                      true: a sound text or null
//     bool segmentData(SAnimationSegment&)                                      true: no other segment has its data
//     bool inTail(std::uint32_t offset, std::uint32_t size)                     true: the bytes lie in the streamed
//     tail void runtime(res::RuntimePtr<T>& field), counted(res::CountedPtr<T>&)     fields that the load fills in void
//     index(res::RuntimePtr<T>& field, const res::vector<T>& library)      an index into a library of the file bool
//     fault(const char* reason)                                            always false bool failed() const
//
// The checking visitor (CheckRecords.cpp) proves every field sound and fills the indices; the releasing one lets go of
// what the runtime fields hold. Both see every field once: shared arrays of nodes are walked once.

namespace kelvor::collada::walk {

/// The same word, read as a pointer to another type.
template <class U, class T>
res::Ptr<U>& retype(res::Ptr<T>& field) {
    // A reference to the field itself, not a copy, so whatever the visitor writes to the word
    // lands in the record. pointer() takes the size to prove from the type, so an untyped field
    // has to be retyped before it is tested.
    return reinterpret_cast<res::Ptr<U>&>(field);
}

// One walker serves one walk of one file, as m_root, m_open and m_done carry state from call to
// call. The visitor is held by reference and must outlive the walker. Its constant
// Visitor::Checking switches off tests that fit a freshly loaded file alone, since the releasing
// visitor meets fields that have been filled in since.
template <class Visitor>
class RecordWalk {
public:
    explicit RecordWalk(Visitor& visitor) : v(visitor) {}

    // The && chain stops at the first refusal, so the fields behind it go unvisited. After a
    // failed check the records are therefore half done: some indices are already pointers, others
    // are still indices.
    bool walk(SCollada& root) {
        // The libraries first, so that indices into them can be resolved while the records are walked.
        if (!text(root.version) || !v.text(root.wholeClip.id.handle)) return false;
        v.runtime(root.streamPath);
        v.runtime(root.linkedBindings);
        if (!(vector(root.animations) && vector(root.clips) && vector(root.cameras) && vector(root.lights) &&
              vector(root.images) && vector(root.effects) && vector(root.materials) && vector(root.geometries) &&
              vector(root.controllers) && vector(root.emitters) && vector(root.knpsEmitters) && vector(root.forces) &&
              vector(root.coronas) && vector(root.visualScenes) && vector(root.scene))) {
            return false;
        }
        // Set once the library arrays are accepted, since parameter(), material_() and
        // controller_() pass its images, effects and geometries to v.index(), which makes pointers
        // into those arrays.
        m_root = &root;
        return animations(root) && each(root.clips, [&](SAnimationClip& clip) { return text(clip.id); }) &&
               each(root.cameras, [&](SCamera& camera) { return text(camera.id) && text(camera.targetUrl); }) &&
               each(root.lights, [&](SLight& light) { return light_(light); }) &&
               each(root.images, [&](SImage& image) { return image_(image); }) &&
               each(root.effects, [&](SEffect& effect) { return effect_(effect); }) &&
               each(root.materials, [&](SMaterial& material) { return material_(material); }) &&
               each(root.geometries, [&](SGeometry& geometry) { return geometry_(geometry); }) &&
               each(root.controllers, [&](SController& controller) { return controller_(controller); }) &&
               particles(root) && each(root.visualScenes, [&](SVisualScene& scene) { return visualScene(scene); }) &&
               each(root.scene, [&](SInstance& instance) { return instance_(instance); });
    }

private:
    // Limits the recursion of nodes() and node_(), which would otherwise use as much stack as the
    // file's nesting asks for. The roots stand at depth 0 and the test is depth > 1024, so a
    // non-empty list at depth 1024 passes and one at 1025 is refused.
    static constexpr std::uint32_t MaxNodeDepth = 1024;

    // Accepts null, so a caller that needs the record has to test for it as well. The size is
    // worked out in 64 bits: three 4-byte elements ask for 12 bytes, and a large 32-bit count
    // cannot wrap round to a small size that would pass.
    template <class T>
    bool pointer(res::Ptr<T>& field, std::uint64_t count = 1) {
        return field.handle == 0 || v.array(field, count, count * sizeof(T));
    }
    /// Vertex and index data, which alone may lie in the removable sections that go once buffers hold copies.
    template <class T>
    bool removable(res::Ptr<T>& field, std::uint64_t bytes) {
        return field.handle == 0 || v.removable(field, bytes);
    }
    template <class T>
    bool vector(res::vector<T>& field) {
        // A count of 0 passes without a look at the pointer word, so the data pointer of an empty
        // vector is unproved and must not be followed. With a count above 0 the visitor judges the
        // pointer, null included.
        return field.count == 0 || v.array(field.elements, field.count, std::uint64_t{field.count} * sizeof(T));
    }
    bool text(res::String& field) { return v.text(field.handle); }
    template <class T, class Visit>
    bool each(res::vector<T>& field, Visit visit) {
        for (T& element : field) {
            if (!visit(element)) return false;
        }
        return true;
    }
    bool texts(res::vector<res::String>& field) {
        return vector(field) && each(field, [&](res::String& name) { return text(name); });
    }

    // Animation

    bool animations(SCollada& root) {
        // Each table is optional: the pointer is accepted, then tested for null, then followed. In
        // another order the code would follow a word that is not yet proved.
        if (!pointer(root.events) || (root.events && !events(*root.events))) return false;
        if (!pointer(root.segments) || (root.segments && !segments(*root.segments))) return false;
        return each(root.animations, [&](SAnimation& animation) { return animation_(animation); });
    }
    bool events(SEventsTrack& track) {
        // Type 1 stores a key time in 1 byte, type 3 in 2 bytes and any other value in 4, so 10
        // keys of type 3 need 20 bytes. The key times bypass pointer(), which leaves the verdict
        // on a null with keys to the visitor.
        const std::uint32_t keySize = track.keyTimeType == 1 ? 1 : track.keyTimeType == 3 ? 2 : 4;
        if (track.keyCount != 0 && !v.array(track.keyTimes, track.keyCount, std::uint64_t{track.keyCount} * keySize))
            return false;
        return vector(track.eventLists) && each(track.eventLists, [&](auto& names) { return texts(names); });
    }
    bool segments(res::vector<SAnimationSegment>& table) {
        return vector(table) && each(table, [&](SAnimationSegment& segment) {
                   // Data in the image begins with the count of its sources; the tail's is read on demand. The
                   // image's data is found by a tail offset of 0 and fixed up on first use, when its size word is 0.
                   if (segment.state == 1) {
                       if (Visitor::Checking && (segment.tailOffset != 0 || segment.size != 0))
                           return v.fault("a segment inside the image with a size or a place in the tail");
                       if (Visitor::Checking && !segment.data.handle)
                           return v.fault("a segment inside the image without its data");
                       return pointer(retype<std::uint32_t>(segment.data)) && v.segmentData(segment);
                   }
                   if (Visitor::Checking && segment.state != 0) return v.fault("a segment in an unknown state");
                   if (Visitor::Checking && !v.inTail(segment.tailOffset, segment.size))
                       return v.fault("a segment's data lies outside the streamed tail");
                   // The file's word for a tail segment is no pointer to prove. It is treated as a
                   // runtime field, which the check zeroes and the release lets go of.
                   v.runtime(reinterpret_cast<res::RuntimePtr<void>&>(segment.data));
                   return true;
               });
    }
    // The sampler array has no count of its own. It runs in parallel with the channels, so 5
    // channels need 5 samplers behind the pointer, and the channels have to be accepted first.
    bool animation_(SAnimation& animation) {
        if (!text(animation.id) || animation.channels.empty()) return v.fault("an animation drives nothing");
        if (!vector(animation.channels)) return false;
        // Each channel reads the sampler beside it.
        if (Visitor::Checking && !animation.samplers.handle) return v.fault("an animation without its samplers");
        if (!pointer(animation.samplers, animation.channels.size())) return false;
        for (SChannel& channel : animation.channels) {
            if (!text(channel.target)) return false;
            // The word is a text only for channels that name a parameter. For the others it is
            // left alone, as a test for a text could refuse a sound file.
            if (channel.namesParameter() && !v.text(channel.subTarget)) return false;
        }
        v.runtime(animation.track);
        if (!pointer(animation.defaultValue) || !pointer(animation.offsetScale)) return false;
        // The first sampler's component count sizes the scales and offsets of the whole animation:
        // with 3 components each of the two arrays must hold 3 elements. The null test covers a
        // visitor that does not insist on samplers.
        const std::uint32_t components = animation.samplers ? animation.samplers->componentCount : 0;
        if (SAnimationDefaultValue* rest = animation.defaultValue.get()) {
            // The default value brings its own component count, apart from the samplers', at 4
            // bytes each: 3 components need 12 bytes.
            if (rest->value.handle && !v.array(rest->value, rest->componentCount, 4ull * rest->componentCount))
                return false;
        }
        if (SAnimationOffsetScale* decode = animation.offsetScale.get()) {
            if (!pointer(decode->scales, components) || !pointer(decode->offsets, components)) return false;
        }
        return true;
    }

    // Materials

    bool light_(SLight& light) { return text(light.id) && pointer(light.parameters); }

    // setValue() in EffectConstruction.cpp reads this texture when it sets a sampler parameter.
    // What the field holds by the time of release is given back through this same call.
    bool image_(SImage& image) {
        v.counted(image.texture);
        return text(image.id) && text(image.path);
    }

    /// The parameters of effects and of materials.
    template <class Param>
    bool parameter(Param& param) {
        if (!text(param.name)) return false;
        // The unsigned cast lets one comparison cover both ends of the range. It has to come
        // before getSize(), and setValue() relies on it when it looks the type up in CodeNames.
        if (static_cast<std::uint32_t>(param.type) >= SParam::TypeCount) return v.fault("unknown parameter type");
        // A missing element count means one element, as in elementCountOf(). The count is stored
        // behind a pointer and so is proved before it is read. The value must then hold the
        // elements times the size of the type: 4 elements of 12 bytes ask for 48.
        std::uint32_t elements = 1;
        if (param.elementCount.handle) {
            if (!pointer(param.elementCount)) return false;
            elements = *param.elementCount;
        }
        const std::uint32_t size = SParam::getSize(param.type);
        // A value of no bytes is never read, but its field is still resolved as a handle when the parameter is set:
        // a word that the file does not list would index past the handle table.
        if (size == 0 || elements == 0) return !param.value.handle || v.array(param.value, 0, 0);
        if (!param.value.handle) return v.fault("a parameter without its value");
        if (!v.array(param.value, elements, std::uint64_t{elements} * size)) return false;
        if (SParam::isSampler(param.type)) {
            // A sampler value is an array of pointers, so accepting the value covers the pointers
            // alone and each one is proved in turn. A null sampler is allowed, and setValue()
            // skips it. Its image is an index until v.index() makes it a pointer.
            auto* samplers = param.value.template as<res::Ptr<SSampler>>().get();
            for (std::uint32_t i = 0; i < elements; ++i) {
                if (!pointer(samplers[i])) return false;
                if (SSampler* sampler = samplers[i].get()) v.index(sampler->image, m_root->images);
            }
        } else if (SParam::isText(param.type)) {
            auto* names = param.value.template as<std::uint32_t>().get();
            for (std::uint32_t i = 0; i < elements; ++i) {
                if (!v.text(names[i])) return false;
            }
        }
        return true;
    }

    template <class States>
    bool profile(SProfile<States>& profile) {
        // Parameters come before techniques because a binding that is not global holds an index
        // into them: with 4 parameters, sources 0 to 3 pass and 4 is refused.
        // createMaterialRendererForProfile() uses that index and the stage without testing them
        // again, so it relies on both tests here.
        if (!vector(profile.parameters) ||
            !each(profile.parameters, [&](SNewParam& param) { return parameter(param); }) ||
            !vector(profile.techniques)) {
            return false;
        }
        return each(profile.techniques, [&](STechnique<States>& technique) {
            return text(technique.name) && vector(technique.passes) && each(technique.passes, [&](SPass<States>& pass) {
                       if (!states(pass.states) || !vector(pass.bindings)) return false;
                       return each(pass.bindings, [&](SBinding& binding) {
                           if (!text(binding.symbol)) return false;
                           // The stage picks one of the shader's stages when the renderer is made.
                           if (binding.stage >= video::ShaderStages.size())
                               return v.fault("a binding to no stage of the shader");
                           // The same word holds a text for a global binding and a parameter index
                           // for the others, so isGlobal() is asked before the word is judged.
                           if (binding.isGlobal()) return v.text(binding.source);
                           return binding.source < profile.parameters.size() ||
                                  v.fault("a binding names no parameter of its effect");
                       });
                   });
        });
    }
    bool states(SRenderStatesGLES&) { return true; }
    bool states(SRenderStatesProgrammable& states) {
        return text(states.vertexShader) && text(states.vertexDefines) && text(states.fragmentShader) &&
               text(states.fragmentDefines);
    }

    bool effect_(SEffect& effect) {
        const auto parameters = [&](res::vector<SNewParam>& list) {
            return vector(list) && each(list, [&](SNewParam& param) { return parameter(param); });
        };
        return text(effect.id) && profile(effect.fixedFunction) && profile(effect.programmable) &&
               parameters(effect.thirdProfileParameters) && parameters(effect.fourthProfileParameters);
    }

    bool material_(SMaterial& material) {
        if (!text(material.id) || !text(material.effectFile) || !text(material.effectUrl)) return false;
        if (!vector(material.parameters) ||
            !each(material.parameters, [&](SSetParam& param) { return parameter(param); })) {
            return false;
        }
        // An index out of range becomes a null effect and not a fault.
        // CColladaFactory::createMaterialRenderer() answers a null effect with the pink wireframe
        // renderer.
        v.index(material.effect, m_root->effects);
        return true;
    }

    // Meshes

    bool geometry_(SGeometry& geometry) {
        if (!text(geometry.id)) return false;
        // A geometry of another kind passes with its id alone. Its data word stays unproved and
        // must not be followed.
        if (geometry.kind != SGeometry::Kind::Mesh) return true;
        if (!geometry.data.handle) return v.fault("a geometry without its mesh");
        return pointer(geometry.data) && mesh_(*geometry.data);
    }
    bool mesh_(SMesh& mesh) {
        if (!vector(mesh.groups)) return false;
        // Has to come before the loops below, which follow the groups, the layout and the sources
        // to their runtime fields. Other visitors skip it at compile time, since vertices and
        // indices may lie in sections that are gone by the time of release.
        if constexpr (Visitor::Checking) {
            if (!meshData(mesh)) return false;
        }
        for (SMeshBuffer& group : mesh.groups) {
            v.counted(group.indexBuffer);
            v.counted(group.sharedMeshBuffer);
        }
        if (SInterleavedLayout* layout = mesh.getLayout()) {
            v.counted(layout->buffer);
        } else {
            for (SSource& source : mesh.getSources()) v.counted(source.buffer);
        }
        return true;
    }
    /// Proves that every group can be drawn from the data that the file holds.
    bool meshData(SMesh& mesh) {
        // The count and the vertices pointer mean different things in the two forms. Interleaved,
        // the count is a number of vertices and the pointer leads to one layout: 100 vertices with
        // a stride of 32 need 3200 bytes. Otherwise the count is a number of SSource records, each
        // with its own data and value count.
        if (mesh.interleaved) {
            auto& field = retype<SInterleavedLayout>(mesh.vertices);
            if (!field.handle) return v.fault("a mesh without its vertices");
            if (!pointer(field)) return false;
            SInterleavedLayout& layout = *field;
            const std::uint32_t sources = countSources(mesh);
            if (!pointer(layout.offsets, sources) || !pointer(layout.valueTypes, sources) ||
                !pointer(layout.componentCounts, sources) || !pointer(layout.decodeRecords, sources) ||
                !removable(layout.data, std::uint64_t{mesh.count} * layout.stride)) {
                return false;
            }
            // pointer() has let null through, so the three tables that a layout with sources
            // cannot do without are tested here. The decode records stay optional, the table as
            // well as each entry in it.
            if (sources && (!layout.offsets || !layout.valueTypes || !layout.componentCounts))
                return v.fault("an interleaved layout without its tables");
            for (std::uint32_t i = 0; sources && layout.decodeRecords && i < sources; ++i) {
                if (!pointer(layout.decodeRecords[i])) return false;
            }
        } else {
            auto& field = retype<SSource>(mesh.vertices);
            if (!pointer(field, mesh.count)) return false;
            if (mesh.count && !field) return v.fault("a mesh without its sources");
            for (SSource& source : mesh.getSources()) {
                const std::uint64_t size =
                    std::uint64_t{source.valueCount} *
                    video::getValueTypeSize(static_cast<video::E_VERTEX_ATTRIBUTE_VALUE_TYPE>(source.valueType));
                if (!removable(source.data, size)) return false;
            }
        }
        // Groups come last because findMeshFault() is handed the whole mesh, whose vertex records
        // must be proved by then. The index bytes are settled just before: 300 indices of 2 bytes
        // need 600.
        for (SMeshBuffer& group : mesh.groups) {
            if (!removable(group.indices, std::uint64_t{group.indexCount} * group.getIndexSize())) return false;
            if (const char* fault = findMeshFault(mesh, group)) return v.fault(fault);
        }
        return true;
    }

    bool controller_(SController& controller) {
        if (!text(controller.id)) return false;
        // Skin and morph share one data word, so the kind decides as which type it is proved. A
        // controller of another kind passes with its data unproved.
        if (controller.kind == SController::Kind::Skin) {
            if (!controller.data.handle) return v.fault("a skin without its record");
            if (!pointer(retype<SSkin>(controller.data))) return false;
            return skin(*controller.getSkin());
        }
        if (controller.kind == SController::Kind::Morph) {
            if (!controller.data.handle) return v.fault("a morph without its record");
            if (!pointer(retype<SMorph>(controller.data))) return false;
            SMorph& morph = *controller.getMorph();
            // Weights run in parallel with the targets, so 3 targets need 3 weights, and null
            // weights are accepted only when there are no targets. A target whose index is out of
            // range becomes null, so code that draws a morph has to expect null targets.
            if (!text(morph.sourceUrl) || !vector(morph.targets) || !pointer(morph.weights, morph.targets.size()))
                return false;
            if (!morph.targets.empty() && !morph.weights) return v.fault("a morph without weights");
            for (auto& target : morph.targets) v.index(target, m_root->geometries);
        }
        return true;
    }
    bool skin(SSkin& skin) {
        v.counted(skin.influenceBuffer);
        if (!text(skin.sourceUrl) || !texts(skin.joints)) return false;
        if (!pointer(skin.inverseBindMatrices, skin.joints.size())) return false;
        if (!skin.joints.empty() && !skin.inverseBindMatrices) return v.fault("a skin without bind matrices");
        if (skin.influenceCount < 1 || skin.influenceCount > SSkin::MaxInfluences)
            return v.fault("a skin with an impossible number of influences");
        // The pointer to the joint boxes counts only when the flag is set. Without the flag the
        // word is not looked at, so the flag has to be asked before the boxes are used.
        if (skin.hasJointBoxes && !pointer(skin.jointBoxes, skin.joints.size())) return false;
        if (skin.hasJointBoxes && !skin.jointBoxes && !skin.joints.empty()) return v.fault("joint boxes are missing");
        // The influences depend on the source's vertices, which the visitor checks once all records are sound.
        return v.skin(skin);
    }

    // Particles: the records that construction reads.

    bool particles(SCollada& root) {
        return each(root.emitters,
                    [&](SEmitter& emitter) {
                        if (!text(emitter.id)) return false;
                        if (emitter.shapeKind == SEmitter::ShapeKind::BuiltIn)
                            return pointer(retype<SBuiltInParticleShape>(emitter.shape));
                        // A null shape passes for both kinds that are proved here. For a further
                        // kind the shape word is left unproved.
                        if (emitter.shapeKind != SEmitter::ShapeKind::Node) return true;
                        auto& field = retype<SNodeParticleShape>(emitter.shape);
                        if (!pointer(field)) return false;
                        if (SNodeParticleShape* shape = field.get()) {
                            v.runtime(shape->geometry);
                            return text(shape->nodeUrl);
                        }
                        return true;
                    }) &&
               each(root.knpsEmitters,
                    [&](SKNPSEmitter& emitter) { return text(emitter.id) && pointer(emitter.orientation); }) &&
               each(root.forces,
                    [&](SForce& force) {
                        // At least one value is proved even when getValueCount() gives 0, so a
                        // parameter pointer that is not null leads to 4 readable bytes or more.
                        return text(force.id) && pointer(retype<std::uint32_t>(force.parameters),
                                                         std::max<std::uint32_t>(1, force.getValueCount()));
                    }) &&
               each(root.coronas, [&](SCoronas& coronas) { return text(coronas.id) && text(coronas.name); });
    }

    // Scenes

    bool visualScene(SVisualScene& scene) { return text(scene.id) && text(scene.name) && nodes(scene.nodes, 0); }

    bool nodes(res::vector<SNode>& list, std::uint32_t depth) {
        if (list.empty()) return true;
        if (!vector(list)) return false;
        if (depth > MaxNodeDepth) return v.fault("nodes nest too deeply");
        SNode* first = list.data();
        // Tested before m_done, because an array that is being walked is already entered there:
        // the other way round, a node that is its own descendant would pass as done. A loop that
        // enters an array in the middle has another first node and is caught the next time round.
        if (m_open.contains(first)) return v.fault("a node contains itself");
        // An array of nodes that two parents share is walked once; one that runs further than it did is walked again.
        std::uint32_t& walked = m_done[first];
        // An array met for the first time reads 0 here and is walked. If one parent lists 3 nodes
        // and a later one lists 5 from the same start, the second visit walks all 5 again; in the
        // reverse order it ends here.
        if (walked >= list.size()) return true;
        walked = list.size();
        m_open.insert(first);
        const bool sound = each(list, [&](SNode& node) { return node_(node, depth); });
        // Taken out again so that a later sibling which shares this array is not mistaken for a
        // loop.
        m_open.erase(first);
        return sound;
    }
    bool node_(SNode& node, std::uint32_t depth) {
        if (!text(node.id) || !text(node.name) || !text(node.scopeId)) return false;
        if (!pointer(node.userProperty) || (node.userProperty && !text(node.userProperty->text))) return false;
        if (!pointer(node.billboard) || !vector(node.instances)) return false;
        if (!each(node.instances, [&](SInstance& instance) { return instance_(instance); })) return false;
        return nodes(node.children, depth + 1);
    }

    bool bindings(SInstanceWithMaterials& instance) {
        if (!text(instance.file) || !text(instance.url) || !vector(instance.bindings)) return false;
        return each(instance.bindings, [&](SInstanceMaterial& binding) {
            // createMaterialVertexAttributeMap() takes an attributeMap that is not null for one
            // that it built earlier, so a word left over from the file must not survive the check.
            v.counted(binding.attributeMap);
            v.runtime(binding.nextLinked);
            if (!text(binding.file) || !text(binding.url)) return false;
            for (auto& list : binding.vertexInputs) {
                if (!vector(list)) return false;
                for (STechniqueVertexInputs& technique : list) {
                    if (!text(technique.technique) || !vector(technique.passes)) return false;
                    for (SPassVertexInputs& pass : technique.passes) {
                        if (!vector(pass.inputs)) return false;
                    }
                }
            }
            return true;
        });
    }

    // Null stands both for a missing record and for one that the visitor refused, and instance_()
    // turns either into a fault.
    template <class T>
    T* record(SInstance& instance) {
        auto& field = retype<T>(instance.record);
        return field.handle && pointer(field) ? field.get() : nullptr;
    }

    // The type decides how the record word is read. A new type whose record gets used needs a case
    // here, or that record goes unproved.
    bool instance_(SInstance& instance) {
        using Type = SInstance::Type;
        switch (instance.type) {
        case Type::Camera:
        case Type::Light:
        case Type::Force:
        case Type::VisualScene: {
            auto* url = record<SInstanceUrl>(instance);
            return url ? text(url->url) : v.fault("an instance without its record");
        }
        case Type::Geometry:
        case Type::Controller: {
            auto* placed = record<SInstanceInLayer>(instance);
            return placed ? bindings(*placed) : v.fault("an instance without its record");
        }
        case Type::Coronas: {
            auto* placed = record<SInstanceWithMaterials>(instance);
            return placed ? bindings(*placed) : v.fault("an instance without its record");
        }
        case Type::Emitter:
        case Type::KNPSEmitter: {
            auto* placed = record<SInstanceParticles>(instance);
            return placed ? bindings(*placed) && texts(placed->forceNodeUrls)
                          : v.fault("an instance without its record");
        }
        case Type::ModularSkin: {
            auto* skin = record<SInstanceModularSkin>(instance);
            if (!skin) return v.fault("an instance without its record");
            return vector(skin->categories) && each(skin->categories, [&](SInstanceModularSkin::SCategory& c) {
                       if (!text(c.name) || !text(c.defaultModule) || !vector(c.modules)) return false;
                       return each(c.modules, [&](SInstanceModularSkin::SModule& module) {
                           // pointer() would let null pass, and bindings() takes a reference, so a
                           // null instance is refused first.
                           if (!module.instance.handle) return v.fault("a module without its instance");
                           return pointer(module.instance) && bindings(*module.instance);
                       });
                   });
        }
        }
        // Other types build nothing, and their records are never read.
        return true;
    }

    Visitor& v;
    SCollada* m_root = nullptr;
    // First nodes of the arrays being walked at this moment, from the root down. Meeting one of
    // them again means a loop.
    std::unordered_set<const SNode*> m_open;
    std::unordered_map<const SNode*, std::uint32_t> m_done;  ///< Node arrays walked, by their first node: the count.
};

}  // namespace kelvor::collada::walk
