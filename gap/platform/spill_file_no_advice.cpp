// Systems without page-cache advice that this program uses (Windows writes a
// temporary file's pages back only as memory runs short, and has no cheaper
// way to say that they are done with): the advice does nothing, and no copy
// is made inside the system, so the sort copies through the mapping.
#include "gap/platform/spill_file.h"

namespace gap::detail {

void Spill_File::discard(std::size_t /*offset*/, std::size_t /*bytes*/) const {}

void Spill_File::write_back(std::size_t /*offset*/,
                            std::size_t /*bytes*/) const {}

void Spill_File::stream(std::size_t /*offset*/, std::size_t /*bytes*/,
                        bool /*once*/) {}

std::size_t Spill_File::copy(std::size_t /*from*/, std::size_t /*to*/,
                             std::size_t /*bytes*/) const {
  return 0;
}

} // namespace gap::detail
