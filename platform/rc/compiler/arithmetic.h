// Arithmetic on a script's numbers, and how deep its nesting may go. Sums and products of big
// numbers wrap around instead of overflowing, so a style takes their low 32 bits, as a 32-bit
// compiler's would, and a range check sees whatever they came to. Nesting ("((((", "- - -",
// POPUP in POPUP) is bounded, so a script cannot exhaust the compiler's stack.
#pragma once

#include <cstdint>

namespace platform::rc {

inline constexpr int kMaxNesting = 256;

inline std::int64_t wrapped(std::uint64_t value) { return static_cast<std::int64_t>(value); }
inline std::int64_t add(std::int64_t a, std::int64_t b) {
    return wrapped(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
inline std::int64_t subtract(std::int64_t a, std::int64_t b) {
    return wrapped(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}
inline std::int64_t multiply(std::int64_t a, std::int64_t b) {
    return wrapped(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}
inline std::int64_t negate(std::int64_t a) { return subtract(0, a); }
// B is not zero: the caller refuses that with its own message.
inline std::int64_t divide(std::int64_t a, std::int64_t b) { return b == -1 ? negate(a) : a / b; }

}  // namespace platform::rc
