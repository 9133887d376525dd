#include "qbswf/classes/as_math.h"

#include "qbswf/base/qb_random.h"
#include "qbswf/script/as_environment.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace qbswf {
namespace {

template <double (*Function)(double)>
void of_one_number(const fn_call& call) {
    call.result->set_double(Function(call.arg(0).to_number()));
}

template <double (*Function)(double, double)>
void of_two_numbers(const fn_call& call) {
    const double x = call.arg(0).to_number();
    call.result->set_double(Function(x, call.arg(1).to_number()));
}

double round_half_up(double x) {
    return std::floor(x + 0.5);
}
// With a NaN on either side these give the second argument.
double larger(double x, double y) {
    return x > y ? x : y;
}
double smaller(double x, double y) {
    return x < y ? x : y;
}

constexpr as_c_function_ptr math_fabs = of_one_number<std::fabs>;
constexpr as_c_function_ptr math_acos = of_one_number<std::acos>;
constexpr as_c_function_ptr math_asin = of_one_number<std::asin>;
constexpr as_c_function_ptr math_atan = of_one_number<std::atan>;
constexpr as_c_function_ptr math_ceil = of_one_number<std::ceil>;
constexpr as_c_function_ptr math_cos = of_one_number<std::cos>;
constexpr as_c_function_ptr math_exp = of_one_number<std::exp>;
constexpr as_c_function_ptr math_floor = of_one_number<std::floor>;
constexpr as_c_function_ptr math_log = of_one_number<std::log>;
constexpr as_c_function_ptr math_round = of_one_number<round_half_up>;
constexpr as_c_function_ptr math_sin = of_one_number<std::sin>;
constexpr as_c_function_ptr math_sqrt = of_one_number<std::sqrt>;
constexpr as_c_function_ptr math_tan = of_one_number<std::tan>;
constexpr as_c_function_ptr math_atan2 = of_two_numbers<std::atan2>;
constexpr as_c_function_ptr math_max = of_two_numbers<larger>;
constexpr as_c_function_ptr math_min = of_two_numbers<smaller>;
constexpr as_c_function_ptr math_pow = of_two_numbers<std::pow>;

/// From 0 to 1, both included.
void math_random(const fn_call& call) {
    call.result->set_double(qb_random::next_random() / double{UINT32_MAX});
}

constexpr std::pair<const char*, double> CONSTANTS[] = {{"e", std::numbers::e},
                                                        {"ln2", std::numbers::ln2},
                                                        {"log2e", std::numbers::log2e},
                                                        {"ln10", std::numbers::ln10},
                                                        {"log10e", std::numbers::log10e},
                                                        {"pi", std::numbers::pi},
                                                        {"sqrt1_2", std::numbers::sqrt2 / 2},
                                                        {"sqrt2", std::numbers::sqrt2}};

constexpr std::pair<const char*, as_c_function_ptr> FUNCTIONS[] = {
    {"abs", math_fabs},    {"acos", math_acos}, {"asin", math_asin},   {"atan", math_atan}, {"ceil", math_ceil},
    {"cos", math_cos},     {"exp", math_exp},   {"floor", math_floor}, {"log", math_log},   {"random", math_random},
    {"round", math_round}, {"sin", math_sin},   {"sqrt", math_sqrt},   {"tan", math_tan},   {"atan2", math_atan2},
    {"max", math_max},     {"min", math_min},   {"pow", math_pow}};

}  // namespace

as_object* math_init(player* owner) {
    auto* math = new as_object(owner);
    math->reserve_builtin_members();
    for (const auto& [name, value] : CONSTANTS) math->builtin_member(name, value);
    for (const auto& [name, native] : FUNCTIONS) math->builtin_member(name, native);
    return math;
}

}  // namespace qbswf
