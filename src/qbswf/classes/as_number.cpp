/*
 * Converts script values to numbers, booleans and text. Each function writes a plain value into
 * the result. Parsing goes through one template, which accepts a text only as a whole and
 * otherwise gives NaN.
 */
#include "qbswf/classes/as_number.h"

#include "qbswf/base/log.h"
#include "qbswf/script/as_environment.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace qbswf {
namespace {

// A digit's value is its index here, and the length sets the highest radix, 36.
constexpr std::string_view s_hex_digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

/// Empty for a radix that has no digits.
qb_string to_radix(int number, int radix) {
    qb_string text;
    if (radix < 2 || radix > std::ssize(s_hex_digits)) return text;
    // Widened first, because the magnitude of the lowest int, 2147483648, does not fit an int.
    std::int64_t rest = std::abs(std::int64_t{number});
    // The body runs at least once, so that 0 gives "0". Digits come out lowest first and are put
    // in front: 26 in radix 16 gives A, then 1A.
    do {
        text.insert(0, s_hex_digits[static_cast<std::size_t>(rest % radix)]);
        rest /= radix;
    } while (rest > 0);
    if (number < 0) text.insert(0, '-');
    return text;
}

template <class Number>
double parse_whole_text(const as_value& text) {
    Number number = 0;
    return string_to_number(&number, text.to_string()) ? number : NOT_A_NUMBER;
}

}  // namespace

void as_global_number_ctor(const fn_call& call) {
    call.result->set_double(call.arg_count == 1 ? call.arg(0).to_number() : 0);
}

void as_number_to_string(const fn_call& call) {
    const as_value number = call.this_value->to_number();
    qb_string scratch;
    // A radix makes the number an int first; without one, any fraction is kept.
    if (call.arg_count == 0)
        call.result->set_qb_string(number.to_string(scratch));
    else
        call.result->set_qb_string(to_radix(number.to_int(), call.arg(0).to_int()));
}

// In this dialect `valueOf` exists, so calling it is no error, but it gives undefined.
void as_number_valueof(const fn_call&) {}
void as_boolean_valueof(const fn_call&) {}

void as_global_boolean_ctor(const fn_call& call) {
    call.result->set_bool(call.arg_count == 1 && call.arg(0).to_bool());
}

void as_boolean_to_string(const fn_call& call) {
    call.result->set_string(call.this_value->to_bool() ? "true" : "false");
}

void as_global_parse_int(const fn_call& call) {
    if (call.arg_count == 2) log_error("parseInt: radix is not yet supported\n");
    call.result->set_double(parse_whole_text<int>(call.arg(0)));
}

void as_global_parse_float(const fn_call& call) {
    call.result->set_double(call.arg_count == 1 ? parse_whole_text<double>(call.arg(0)) : NOT_A_NUMBER);
}

void as_global_isnan(const fn_call& call) {
    // A call without exactly one argument answers true.
    call.result->set_bool(call.arg_count != 1 || std::isnan(call.arg(0).to_number()));
}

}  // namespace qbswf
