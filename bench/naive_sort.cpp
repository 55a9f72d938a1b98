// What a user writes instead of gapfind: iostream reading and std::sort.
// The peer that wine_compare.sh times gapfind.exe against, built with the
// same MinGW and run under the same Wine.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: naive_sort FILE\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::size_t count = 0;
  if (!(in >> count) || count < 2) {
    std::cerr << "naive_sort: no count of at least 2\n";
    return 1;
  }
  std::vector<std::int32_t> values(count);
  for (std::int32_t &value : values) {
    if (!(in >> value)) {
      std::cerr << "naive_sort: too few values\n";
      return 1;
    }
  }
  std::sort(values.begin(), values.end());
  std::int64_t best = std::int64_t{values[1]} - values[0];
  for (std::size_t i = 2; i < count; ++i) {
    best = std::min(best, std::int64_t{values[i]} - values[i - 1]);
  }
  std::cout << best << '\n';
}
