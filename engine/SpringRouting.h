#pragma once
// The spring bank's routing, one table for every processor: for each spring
// configuration ("II", "III", "II II", "III III") and spring S0..S5, whether the
// spring runs the full step (the full or low-CPU kernel; its output makes the wet
// pair) or the light one (one ring entry; its output is dropped, it only keeps a tail
// for when a configuration brings it in), and which input it takes. Then the wet
// pair of each configuration from the full springs' outputs.

namespace engine_steps {

enum class SpringInput { Left, Right, Sum };  // Sum: left + right, one float addition

struct SpringRoute {
    bool full;
    SpringInput input;
};

inline constexpr int kConfigurations = 4;
inline constexpr int kSpringCount = 6;

inline constexpr SpringRoute kSpringRouting[kConfigurations][kSpringCount] = {
    // "II"
    {{true, SpringInput::Left}, {true, SpringInput::Right}, {false, SpringInput::Left},
     {false, SpringInput::Right}, {false, SpringInput::Right}, {false, SpringInput::Right}},
    // "III"
    {{false, SpringInput::Left}, {false, SpringInput::Left}, {false, SpringInput::Left},
     {true, SpringInput::Sum}, {true, SpringInput::Left}, {true, SpringInput::Right}},
    // "II II"
    {{true, SpringInput::Left}, {true, SpringInput::Left}, {false, SpringInput::Left},
     {true, SpringInput::Right}, {true, SpringInput::Right}, {false, SpringInput::Right}},
    // "III III"
    {{true, SpringInput::Left}, {true, SpringInput::Left}, {true, SpringInput::Left},
     {true, SpringInput::Right}, {true, SpringInput::Right}, {true, SpringInput::Right}},
};

inline bool isConfiguration(int type) { return type >= 0 && type < kConfigurations; }

inline float springInput(SpringInput input, float L, float R) {
    return input == SpringInput::Left ? L : input == SpringInput::Right ? R : L + R;
}

// The wet pair of a frame from the outputs of the full springs; false for a
// configuration outside 0..3, which makes no pair.
inline bool mixWet(int type, float g, const float* o, float& wetL, float& wetR) {
    switch (type) {
    case 0:  // "II": this product in double, then rounded.
        wetL = static_cast<float>(1.35 * static_cast<double>(g) * static_cast<double>(o[0]));
        wetR = static_cast<float>(1.35 * static_cast<double>(g) * static_cast<double>(o[1]));
        return true;
    case 1:  // "III"
        wetL = 1.1892f * g * (0.25f * o[3] + o[4]);
        wetR = 1.1892f * g * (0.25f * o[3] + o[5]);
        return true;
    case 2:  // "II II"
        wetL = 1.1f * g * (o[0] + o[1]);
        wetR = 1.1f * g * (o[3] + o[4]);
        return true;
    case 3:  // "III III"
        wetL = 0.84f * g * (o[0] + o[1] + o[2]);
        wetR = 0.84f * g * (o[3] + o[4] + o[5]);
        return true;
    default:
        return false;
    }
}

} // namespace engine_steps
