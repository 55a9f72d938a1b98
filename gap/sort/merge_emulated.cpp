// The merge network on 4 lanes of plain C++: the vector kernels' driver on any
// processor, so that its parts, padding and finish are tested everywhere. Not
// used by Merge_Sort, whose scalar merge is faster.
#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>

#include "gap/base.h"
#include "gap/sort/kernel_from_ops.h"

namespace gap::detail {
namespace {

struct Emulated_Ops {
  static constexpr std::size_t lanes = 4;
  using Vector = std::array<Value, lanes>;
  static constexpr Cpu_Features needs = 0;

  static Vector load(const Value *from) { return load_first(from, lanes); }
  static void store(Value *to, const Vector &v) { store_first(to, v, lanes); }

  static Vector load_first(const Value *from, std::size_t count) {
    Vector v;
    v.fill(network_padding);
    std::copy_n(from, count, v.begin());
    return v;
  }

  static void store_first(Value *to, const Vector &v, std::size_t count) {
    std::copy_n(v.begin(), count, to);
  }

  static Vector load_tail(const Value *from, std::size_t count) {
    return load_first(from, count);
  }

  static void store_tail(Value *to, const Vector &before, const Vector &v,
                         std::size_t count) {
    std::copy_n(before.begin() + count, lanes - count, to + count - lanes);
    std::copy_n(v.begin(), count, to);
  }

  static Vector min(const Vector &a, const Vector &b) {
    Vector v;
    for (std::size_t i = 0; i != lanes; ++i) {
      v[i] = std::min(a[i], b[i]);
    }
    return v;
  }

  static Vector max(const Vector &a, const Vector &b) {
    Vector v;
    for (std::size_t i = 0; i != lanes; ++i) {
      v[i] = std::max(a[i], b[i]);
    }
    return v;
  }

  static Vector reverse(Vector v) {
    std::reverse(v.begin(), v.end());
    return v;
  }

  // Compare-exchange at distances 2 and 1, the maximum to the upper lane of
  // each pair, as the vector kernels' networks do at their widths.
  static Vector sort_bitonic(Vector v) {
    for (std::size_t distance = lanes / 2; distance != 0; distance /= 2) {
      for (std::size_t i = 0; i != lanes; ++i) {
        if ((i & distance) == 0) {
          const Value low = std::min(v[i], v[i + distance]);
          v[i + distance] = std::max(v[i], v[i + distance]);
          v[i] = low;
        }
      }
    }
    return v;
  }

  template <bool descending>
  static void sort_bitonic_pair(Vector &low, Vector &high) {
    low = sort_bitonic(low);
    high = sort_bitonic(high);
    if constexpr (descending) {
      high = reverse(high);
    }
  }

  // Each group of lanes ascending, in any order; the vector kernels' lane
  // networks are tested through the block sorts they run.
  template <std::size_t group> static Vector sort_lanes(Vector v) {
    for (auto from = v.begin(); from != v.end(); from += group) {
      std::sort(from, from + group);
    }
    return v;
  }
};

static_assert(network::Kernel_Ops<Emulated_Ops>);

} // namespace

constinit const Merge_Kernel emulated_kernel =
    network::kernel<Emulated_Ops>("emulated");

} // namespace gap::detail
