// The vector targets' code built in, which of it this processor runs, and the
// fastest of that: one template for the merge kernels and the run readers
// alike.
#ifndef GAPFIND_SIMD_BUILT_TARGETS_H
#define GAPFIND_SIMD_BUILT_TARGETS_H

#include <array>
#include <concepts>
#include <cstddef>
#include <span>

#include "gap/simd/cpu_features.h"

namespace gap::detail {

// One target's version of a piece of code (a merge kernel, a run reader): its
// name, for the tests and benchmarks, and the features it needs.
template <class Code>
concept Target_Code = std::copyable<Code> && requires(const Code &code) {
  { code.name } -> std::convertible_to<const char *>;
  { code.needs } -> std::convertible_to<Cpu_Features>;
};

// A version built into the program, and whether this processor runs it.
template <Target_Code Code> struct Built {
  Code code;
  bool supported;
};

// The versions `built_in`, narrowest target first, checked once at the first
// call. The widest this processor runs is taken as the fastest: a target is
// listed only where it beats the ones before it.
template <Target_Code Code, const Code *...built_in> class Built_Targets {
public:
  // Every version built in.
  static std::span<const Built<Code>> built() { return lists().built; }

  // The versions this processor runs, the fastest last.
  static std::span<const Code> supported() {
    const Lists &found = lists();
    return {found.supported.data(), found.supported_count};
  }

  // The fastest version this processor runs; nullptr where it runs none.
  static const Code *fastest() {
    const std::span<const Code> runs = supported();
    return runs.empty() ? nullptr : &runs.back();
  }

private:
  static constexpr std::size_t count = sizeof...(built_in);

  struct Lists {
    std::array<Built<Code>, count> built{};
    std::array<Code, count> supported{};
    std::size_t supported_count = 0;
  };

  static Lists find() {
    constexpr std::array<const Code *, count> listed = {built_in...};
    Lists found;
    for (std::size_t i = 0; i != count; ++i) {
      const bool runs = cpu_has(listed[i]->needs);
      found.built[i] = {*listed[i], runs};
      if (runs) {
        found.supported[found.supported_count++] = *listed[i];
      }
    }
    return found;
  }

  static const Lists &lists() {
    static const Lists found = find();
    return found;
  }
};

} // namespace gap::detail

#endif
