#pragma once

// ActionScript 3 byte-code blocks (DoABC tags): constant pools, methods, classes and scripts.

#include "qbswf/base/array.h"
#include "qbswf/base/qb_string.h"
#include "qbswf/base/ref_counted.h"
#include "qbswf/base/smart_ptr.h"

#include <cstdint>

namespace qbswf {

class as_3_function;
class movie_definition_sub;
class player;
class stream;

struct namespac {
    std::int32_t kind = 0;
    std::int32_t name = 0;
};

/// What the indices hold depends on the kind; the name is always the string of `second_index`, when it has one.
struct multiname {
    enum kind_type : std::int32_t {
        QNAME = 0x07,
        QNAME_A = 0x0D,
        RTQNAME = 0x0F,
        RTQNAME_A = 0x10,
        RTQNAME_L = 0x11,
        RTQNAME_LA = 0x12,
        MULTINAME = 0x09,
        MULTINAME_A = 0x0E,
        MULTINAME_L = 0x1B,
        MULTINAME_LA = 0x1C,
    };

    std::int32_t kind = 0;
    std::int32_t flags = 0;
    std::int32_t ns = 0;
    std::int32_t first_index = 0;
    std::int32_t second_index = 0;
};

struct traits_info : ref_counted {
    enum kind_type { SLOT = 0, METHOD = 1, GETTER = 2, SETTER = 3, CLASS = 4, FUNCTION = 5, CONST = 6 };
    enum attribute { ATTR_FINAL = 0x01, ATTR_OVERRIDE = 0x02, ATTR_METADATA = 0x04 };

    std::int32_t name = 0;
    std::uint8_t kind = 0;
    std::uint8_t attr = 0;
    /// Slot or dispatch id.
    std::int32_t id = 0;
    /// Type name, class, function or method index.
    std::int32_t index = 0;
    std::int32_t value_index = 0;
    std::uint8_t value_kind = 0;
    array<std::int32_t> metadata;
};

using traits_list = array<smart_ptr<traits_info>>;

struct except_info : ref_counted {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t target = 0;
    std::int32_t exc_type = 0;
    std::int32_t var_name = 0;
};

struct option_detail {
    std::int32_t value = 0;
    std::uint8_t kind = 0;
};

struct metadata_info : ref_counted {};

struct instance_info : ref_counted {
    enum flag { SEALED = 0x01, FINAL = 0x02, INTERFACE = 0x04, PROTECTED_NS = 0x08 };

    std::int32_t name = 0;
    std::int32_t super_name = 0;
    std::uint8_t flags = 0;
    std::int32_t protected_ns = 0;
    array<std::int32_t> interfaces;
    std::int32_t iinit = 0;
    traits_list traits;
};

struct class_info : ref_counted {
    std::int32_t cinit = 0;
    traits_list traits;
};

struct script_info : ref_counted {
    std::int32_t init = 0;
    traits_list traits;
};

/// A u30 count from the block, no larger than the entries that the rest of the tag can hold (each takes a byte or
/// more).
std::uint32_t read_abc_count(stream* in);
/// Traits wherever the block has them.
void read_traits(traits_list* out, stream* in);

/// One ActionScript 3 byte-code block. Entry 0 of each constant pool is its default and is not stored in the block.
class abc_def : public ref_counted {
public:
    /// The player gives the methods their player when `read` has no movie.
    explicit abc_def(player* owner);
    ~abc_def() override;

    /// Reads the block from the open tag. Counts are bounded by what is left of the tag, and reading stops where the
    /// tag does.
    void read(stream* in, movie_definition_sub* movie);

    /// The first instance record, whatever the name; null when there is none.
    instance_info* find_instance(const qb_string& name) const;
    /// The instance initialiser of `find_instance`, or null.
    as_3_function* get_class_constructor(const qb_string& name) const;

    /// Each is empty, or 0, for an index outside its pool.
    const qb_string& get_string(int index) const;
    std::int32_t get_integer(int index) const;
    std::uint32_t get_uinteger(int index) const;
    double get_double(int index) const;
    const multiname* get_multiname(int index) const;
    /// The string of the multiname's second index.
    const qb_string& get_multiname_name(int index) const;
    /// The string that names the namespace.
    const qb_string& get_namespace_name(int index) const;
    as_3_function* get_method(int index) const;

    array<std::int32_t> m_integer;
    array<std::uint32_t> m_uinteger;
    array<double> m_double;
    array<qb_string> m_string;
    array<namespac> m_namespace;
    array<array<std::int32_t>> m_ns_set;
    array<multiname> m_multiname;
    array<smart_ptr<as_3_function>> m_method;
    array<smart_ptr<metadata_info>> m_metadata;
    array<smart_ptr<instance_info>> m_instance;
    array<smart_ptr<class_info>> m_class;
    array<smart_ptr<script_info>> m_script;

private:
    void read_cpool(stream* in);

    weak_ptr<player> m_player;
};

}  // namespace qbswf
