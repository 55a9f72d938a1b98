// The run reader on plain C++: bit masks built byte by byte and lanes
// converted one after another, the same loop as the vector readers run.
#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gap/base.h"
#include "gap/read/plain_run.h"
#include "gap/read/plain_token.h"
#include "gap/read/token_syntax.h"

#include "gap/read/plain_run_loop.h"

namespace gap::detail {
namespace {

struct Emulated_Ops {
  static constexpr Cpu_Features needs = 0;
  static constexpr std::size_t group_tokens = 4;

  static int trailing_zeros(std::uint64_t bits) {
    return std::countr_zero(bits);
  }

  static plain_run::Chunk_Masks classify(const char *p) {
    plain_run::Chunk_Masks masks{};
    for (std::size_t i = 0; i < plain_run::chunk_bytes; ++i) {
      const auto byte = static_cast<unsigned char>(p[i]);
      const std::uint64_t bit = std::uint64_t{1} << i;
      masks.digits |= is_digit(p[i]) ? bit : 0;
      masks.spaces |= is_space(byte) ? bit : 0;
      masks.signs |= is_sign(p[i]) ? bit : 0;
      masks.line_feeds |= byte == '\n' ? bit : 0;
    }
    return masks;
  }

  // The digits are found walking back from each end, which the white space
  // at ends[-1] stops as well as any: it needs no ends[-1]. A token's digits
  // and its sign must lie within the `reach` bytes before its end, and no
  // more than a lane's bytes of them may be left once its leading zeros are
  // skipped.
  template <bool long_tokens>
  static unsigned convert_lanes(const char *p, const std::int32_t *ends,
                                Value *out) {
    constexpr std::ptrdiff_t reach =
        long_tokens ? plain_run::long_reach : plain_run::lane_bytes;
    unsigned refused = 0;
    for (std::size_t lane = 0; lane < group_tokens; ++lane) {
      const char *const end = p + ends[lane];
      const char *const reach_start = end - reach;
      const char *first = end; // the token's first digit
      while (first != reach_start && is_digit(first[-1])) {
        --first;
      }
      const auto minus = static_cast<std::uint64_t>(first != reach_start &&
                                                    is_minus(first[-1]));
      const char *digits = first;
      while (end - digits > plain_run::lane_bytes && *digits == '0') {
        ++digits;
      }
      std::uint64_t magnitude = 0;
      for (const char *digit = digits; digit != end; ++digit) {
        magnitude = magnitude * 10 + static_cast<unsigned char>(*digit - '0');
      }
      if (first == reach_start || end - digits > plain_run::lane_bytes ||
          magnitude > largest_positive + minus) {
        refused |= 1U << lane;
        magnitude = 0;
      }
      out[lane] = signed_value(magnitude, minus);
    }
    return refused;
  }
};

static_assert(plain_run::Run_Ops<Emulated_Ops>);

} // namespace

constinit const Plain_Run_Reader emulated_run_reader =
    plain_run::reader<Emulated_Ops>("emulated");

} // namespace gap::detail
