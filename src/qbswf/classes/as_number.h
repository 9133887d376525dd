#pragma once

/// Numbers, booleans and the conversion functions. None of them makes an object, even after `new`.
namespace qbswf {

struct fn_call;

void as_global_number_ctor(const fn_call& call);
void as_number_to_string(const fn_call& call);
void as_number_valueof(const fn_call& call);

void as_global_boolean_ctor(const fn_call& call);
void as_boolean_to_string(const fn_call& call);
void as_boolean_valueof(const fn_call& call);

/// These two take a string that is a number from end to end; anything else gives NaN.
void as_global_parse_int(const fn_call& call);
void as_global_parse_float(const fn_call& call);
void as_global_isnan(const fn_call& call);

}  // namespace qbswf
