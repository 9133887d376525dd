#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/membuf.h"
#include "qbswf/script/abc_def.h"
#include "qbswf/script/as_function.h"

#include <cstdint>

namespace qbswf {

/// Decodes one variable-length unsigned value: seven bits a byte, low group first, bit 7 set when another byte
/// follows, at most five bytes. Returns the bytes used.
int read_vu30(int& result, const std::uint8_t* in);

/// An ActionScript 3 method of a byte-code block. Calling it runs a small interpreter of straight-line code: constants,
/// scope lookups, property reads and initialisations, and calls without a result. Other opcodes end the method with a
/// log line.
class as_3_function : public as_function {
public:
    static constexpr as_class_id CLASS_ID = AS_3_FUNCTION;

    as_3_function(abc_def* abc, int method, player* owner);
    ~as_3_function() override;

    bool is(int class_id) const override { return class_id == AS_3_FUNCTION || as_function::is(class_id); }
    void operator()(const fn_call& call) override;

    /// Runs the body. The stack, scope and register arrays belong to the caller; every read stays inside them and
    /// inside the code.
    void execute(array<as_value>& lregister, array<as_value>& stack, array<as_value>& scope, as_value* result);

    /// The signature, from the method table of the block.
    void read(stream* in);
    /// The body, from the body table of the block.
    void read_body(stream* in);

    abc_def* get_abc() const { return m_abc.get_ptr(); }
    const membuf& get_code() const { return m_code; }
    int get_name() const { return m_name; }
    int get_method() const { return m_method; }

    std::int32_t m_return_type = 0;
    array<std::int32_t> m_param_type;
    std::int32_t m_name = 0;
    std::uint8_t m_flags = 0;
    array<option_detail> m_options;
    std::int32_t m_max_stack = 0;
    std::int32_t m_local_count = 0;
    std::int32_t m_init_scope_depth = 0;
    std::int32_t m_max_scope_depth = 0;
    array<smart_ptr<except_info>> m_exception;
    traits_list m_traits;

private:
    /// Weak: the block's method table holds its methods, and a strong pointer back would keep both forever.
    weak_ptr<abc_def> m_abc;
    int m_method;
    membuf m_code;
};

}  // namespace qbswf
