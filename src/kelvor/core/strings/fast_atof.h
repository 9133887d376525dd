#pragma once

namespace kelvor::core {

/// The weight of a fraction, by its number of digits.
inline constexpr float fast_atof_table[16] = {0.f,   1e-1f, 1e-2f,  1e-3f,  1e-4f,  1e-5f,  1e-6f,  1e-7f,
                                              1e-8f, 1e-9f, 1e-10f, 1e-11f, 1e-12f, 1e-13f, 1e-14f, 1e-15f};

/// Reads a plain decimal number, to within a few units in the last place, and returns where it ends; 0 without digits.
/// No blank or '+' may lead. An exponent ('e') counts after a fraction or when it has a sign, as "%g" writes it, so
/// "1e3" is 1 followed by "e3".
const char* fast_atof_move(const char* text, float& out);

inline float fast_atof(const char* text) {
    float value = 0;
    fast_atof_move(text, value);
    return value;
}

}  // namespace kelvor::core
