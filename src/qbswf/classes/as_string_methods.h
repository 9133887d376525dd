#pragma once

/// The methods of strings. Positions count characters, but `length` and the starts of the searches count bytes.
namespace qbswf {

struct fn_call;

void as_global_string_ctor(const fn_call& call);

void string_to_string(const fn_call& call);
void string_from_char_code(const fn_call& call);
void string_char_code_at(const fn_call& call);
void string_concat(const fn_call& call);
void string_index_of(const fn_call& call);
void string_last_index_of(const fn_call& call);
void string_slice(const fn_call& call);
void string_split(const fn_call& call);
void string_substring(const fn_call& call);
void string_substr(const fn_call& call);
void string_to_lowercase(const fn_call& call);
void string_to_uppercase(const fn_call& call);
void string_char_at(const fn_call& call);
void string_length(const fn_call& call);

}  // namespace qbswf
