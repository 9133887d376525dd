/*
 * Parses one ActionScript 3 byte-code block from the open tag into arrays, then answers lookups by
 * index. The records carry no markers, so the sections must be read in exactly the order used
 * here, and a field read too many or too few would misplace everything after it. Names, types and
 * methods are kept as raw indices; nothing is resolved or range-checked while reading. The getters
 * do that on demand, which lets a damaged block load without its bad indices reaching an array.
 */
#include "qbswf/script/abc_def.h"

#include "qbswf/script/as_3_function.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/timeline/player.h"

#include <algorithm>

namespace qbswf {
namespace {

// Failed lookups return a reference to this object, so it has to outlive the calls; a local string
// would dangle.
const qb_string s_empty("");

// A value with its top bit set comes out negative, which is why the getters test for `index >= 0`
// as well as the upper bound.
std::int32_t read_s30(stream* in) {
    return static_cast<std::int32_t>(in->read_vu32());
}

/// A pool's count includes its default entry: 0 and 1 both mean no stored entries.
template <class T>
void read_pool(stream* in, array<T>& pool, auto read_entry) {
    // A count of 3 reads two entries, at indices 1 and 2. Resizing to 1 first also discards
    // entries left from an earlier read.
    const std::uint32_t count = read_abc_count(in);
    pool.resize(1);
    pool[0] = T{};
    for (std::uint32_t i = 1; i < count && !in->overrun(); i++) pool.push_back(read_entry());
}

}  // namespace

std::uint32_t read_abc_count(stream* in) {
    const std::uint32_t count = in->read_vu32();
    // The extra one allows for a pool's unstored default entry: with 10 bytes left, a claimed
    // 1000000 becomes 11. A negative remainder is raised to 0 first, since as an unsigned number
    // it would become a huge limit.
    return std::min<std::uint32_t>(count, static_cast<std::uint32_t>(std::max(in->get_bytes_left_in_tag(), 0)) + 1);
}

void read_traits(traits_list* out, stream* in) {
    const std::uint32_t count = read_abc_count(in);
    for (std::uint32_t i = 0; i < count && !in->overrun(); i++) {
        smart_ptr<traits_info> trait = new traits_info;
        trait->name = read_s30(in);
        const std::uint8_t kind = in->read_u8();
        // One byte packs both fields: 0x46 gives kind 6, CONST, and attributes 4, ATTR_METADATA.
        trait->kind = kind & 0x0F;
        trait->attr = kind >> 4;
        switch (trait->kind) {
        case traits_info::SLOT:
        case traits_info::CONST:
            trait->id = read_s30(in);
            trait->index = read_s30(in);
            trait->value_index = read_s30(in);
            // The kind byte is present only after a nonzero value index. Reading it regardless
            // would swallow the first byte of what follows.
            if (trait->value_index != 0) trait->value_kind = in->read_u8();
            break;
        case traits_info::METHOD:
        case traits_info::GETTER:
        case traits_info::SETTER:
        case traits_info::CLASS:
        case traits_info::FUNCTION:
            trait->id = read_s30(in);
            trait->index = read_s30(in);
            break;
        default: break;
        }
        if (trait->attr & traits_info::ATTR_METADATA) {
            const std::uint32_t n = read_abc_count(in);
            for (std::uint32_t j = 0; j < n && !in->overrun(); j++) trait->metadata.push_back(read_s30(in));
        }
        out->push_back(trait);
    }
}

abc_def::abc_def(player* owner) : m_player(owner) {}

abc_def::~abc_def() = default;

void abc_def::read_cpool(stream* in) {
    read_pool(in, m_integer, [in] { return read_s30(in); });
    read_pool(in, m_uinteger, [in] { return in->read_vu32(); });
    read_pool(in, m_double, [in] { return in->read_double(); });
    read_pool(in, m_string, [in] {
        qb_string text;
        const std::uint32_t length = read_abc_count(in);
        // The bounded count can still reach 0x80000000, one more than an int holds, and would turn
        // negative in the cast.
        in->read_string_with_length(static_cast<int>(std::min<std::uint32_t>(length, 0x7FFFFFFF)), &text);
        return text;
    });
    read_pool(in, m_namespace, [in] {
        namespac ns;
        ns.kind = in->read_u8();
        ns.name = read_s30(in);
        return ns;
    });
    read_pool(in, m_ns_set, [in] {
        array<std::int32_t> set;
        const std::uint32_t n = read_abc_count(in);
        for (std::uint32_t i = 0; i < n && !in->overrun(); i++) set.push_back(read_s30(in));
        return set;
    });
    // The kind decides how many indices follow. Those a kind doesn't carry stay 0.
    read_pool(in, m_multiname, [in] {
        multiname name;
        name.kind = in->read_u8();
        switch (name.kind) {
        case multiname::QNAME:
        case multiname::QNAME_A:
            name.ns = read_s30(in);
            name.second_index = read_s30(in);
            break;
        case multiname::RTQNAME:
        case multiname::RTQNAME_A: name.second_index = read_s30(in); break;
        case multiname::MULTINAME:
        case multiname::MULTINAME_A:
            name.first_index = read_s30(in);
            name.second_index = read_s30(in);
            break;
        case multiname::MULTINAME_L:
        case multiname::MULTINAME_LA: name.first_index = read_s30(in); break;
        default: break;  // RTQNameL, RTQNameLA and unknown kinds carry nothing
        }
        return name;
    });
}

void abc_def::read(stream* in, movie_definition_sub* movie) {
    // The movie's player takes precedence; the one given at construction serves only when there is
    // no movie.
    player* owner = movie ? movie->get_player() : m_player.get_ptr();
    in->read_u16();  // minor version
    in->read_u16();  // major version
    read_cpool(in);

    const std::uint32_t method_count = read_abc_count(in);
    for (std::uint32_t i = 0; i < method_count && !in->overrun(); i++) {
        smart_ptr<as_3_function> method = new as_3_function(this, static_cast<int>(i), owner);
        method->read(in);
        m_method.push_back(method);
    }

    const std::uint32_t metadata_count = read_abc_count(in);
    for (std::uint32_t i = 0; i < metadata_count && !in->overrun(); i++) {
        // Names and items are read only to move the stream past them. The empty record stored for
        // each keeps positions in `m_metadata` equal to those in the block.
        in->read_vu32();  // name
        const std::uint32_t items = read_abc_count(in);
        for (std::uint32_t j = 0; j < items && !in->overrun(); j++) {
            in->read_vu32();
            in->read_vu32();
        }
        m_metadata.push_back(new metadata_info);
    }

    const std::uint32_t class_count = read_abc_count(in);
    for (std::uint32_t i = 0; i < class_count && !in->overrun(); i++) {
        smart_ptr<instance_info> instance = new instance_info;
        instance->name = read_s30(in);
        instance->super_name = read_s30(in);
        instance->flags = in->read_u8();
        if (instance->flags & instance_info::PROTECTED_NS) instance->protected_ns = read_s30(in);
        const std::uint32_t interfaces = read_abc_count(in);
        for (std::uint32_t j = 0; j < interfaces && !in->overrun(); j++) instance->interfaces.push_back(read_s30(in));
        instance->iinit = read_s30(in);
        read_traits(&instance->traits, in);
        m_instance.push_back(instance);
    }
    // Classes have no count of their own: they follow all the instances, one for each, so
    // `m_class[i]` belongs with `m_instance[i]`. In a tag cut short, `m_class` can be the shorter
    // array.
    for (std::uint32_t i = 0; i < class_count && !in->overrun(); i++) {
        smart_ptr<class_info> info = new class_info;
        info->cinit = read_s30(in);
        read_traits(&info->traits, in);
        m_class.push_back(info);
    }

    const std::uint32_t script_count = read_abc_count(in);
    for (std::uint32_t i = 0; i < script_count && !in->overrun(); i++) {
        smart_ptr<script_info> info = new script_info;
        info->init = read_s30(in);
        read_traits(&info->traits, in);
        m_script.push_back(info);
    }

    const std::uint32_t body_count = read_abc_count(in);
    for (std::uint32_t i = 0; i < body_count && !in->overrun(); i++) {
        // A body names its method by index, so the methods must already be in place. The index
        // stays unsigned here, so one comparison rejects every bad value.
        const std::uint32_t index = in->read_vu32();
        if (index < static_cast<std::uint32_t>(m_method.size())) {
            m_method[static_cast<int>(index)]->read_body(in);
        } else {
            // A body for no method is read into a scratch one, so that the bodies after it stay in step.
            const smart_ptr<as_3_function> scratch = new as_3_function(this, -1, owner);
            scratch->read_body(in);
        }
    }
}

instance_info* abc_def::find_instance(const qb_string&) const {
    return m_instance.size() > 0 ? m_instance[0].get_ptr() : nullptr;
}

as_3_function* abc_def::get_class_constructor(const qb_string& name) const {
    const instance_info* instance = find_instance(name);
    // `iinit` is stored as read, so a bad index is caught in `get_method` and gives null.
    return instance ? get_method(instance->iinit) : nullptr;
}

const qb_string& abc_def::get_string(int index) const {
    return index >= 0 && index < m_string.size() ? m_string[index] : s_empty;
}

// Entry 0 is also 0, so a caller can't tell a bad index from the default entry by the result.
std::int32_t abc_def::get_integer(int index) const {
    return index >= 0 && index < m_integer.size() ? m_integer[index] : 0;
}

std::uint32_t abc_def::get_uinteger(int index) const {
    return index >= 0 && index < m_uinteger.size() ? m_uinteger[index] : 0;
}

double abc_def::get_double(int index) const {
    return index >= 0 && index < m_double.size() ? m_double[index] : 0.0;
}

const multiname* abc_def::get_multiname(int index) const {
    // Points into the pool itself, so the pointer must not be kept across another `read`, which
    // refills the pool.
    return index >= 0 && index < m_multiname.size() ? &m_multiname[index] : nullptr;
}

const qb_string& abc_def::get_multiname_name(int index) const {
    const multiname* name = get_multiname(index);
    // A kind without a second index leaves it 0, which leads to the default string.
    return name ? get_string(name->second_index) : s_empty;
}

const qb_string& abc_def::get_namespace_name(int index) const {
    // Two lookups, each with its own check: the namespace index first, then the string index
    // stored in that namespace.
    return index >= 0 && index < m_namespace.size() ? get_string(m_namespace[index].name) : s_empty;
}

as_3_function* abc_def::get_method(int index) const {
    // The block keeps its own reference to the method; the caller gets a plain pointer that
    // doesn't extend its life.
    return index >= 0 && index < m_method.size() ? m_method[index].get_ptr() : nullptr;
}

}  // namespace qbswf
