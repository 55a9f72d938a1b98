// The fixture of the tests run once for every target's version of a piece
// of code (a merge kernel, a run reader): each version built in, and the
// portable ones, which run on any processor.
#ifndef GAPFIND_TESTS_EVERY_TARGET_H
#define GAPFIND_TESTS_EVERY_TARGET_H

#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gap/simd/built_targets.h"

namespace gap::detail {

// Test names and messages show a version by its name.
template <class Code>
void PrintTo(const Built<Code> &built, std::ostream *out) {
  *out << built.code.name;
}

} // namespace gap::detail

// Each test once per version; one this processor cannot run is reported
// skipped, by name, so that a run on another processor shows what it left.
template <class Code>
class Every_Target : public ::testing::TestWithParam<gap::detail::Built<Code>> {
protected:
  void SetUp() override {
    if (!this->GetParam().supported) {
      GTEST_SKIP() << "this processor does not run "
                   << this->GetParam().code.name;
    }
  }

  [[nodiscard]] const Code &code() const { return this->GetParam().code; }
};

// The versions tested: those that run on any processor, then those built
// in.
template <class Code>
std::vector<gap::detail::Built<Code>>
tested_targets(std::initializer_list<Code> portable,
               std::span<const gap::detail::Built<Code>> built) {
  std::vector<gap::detail::Built<Code>> versions;
  for (const Code &code : portable) {
    versions.push_back({code, true});
  }
  versions.insert(versions.end(), built.begin(), built.end());
  return versions;
}

// Names each test after its version: EveryKernel/MergeKernel.Sorts/avx2.
inline constexpr auto target_name = [](const auto &info) {
  return std::string(info.param.code.name);
};

#endif
