// Systems this program has no temporary file code for: no file is had, so a
// run that memory will not hold fails as short of memory.
#include <cerrno>

#include "gap/platform/spill_file.h"

namespace gap::detail {

Spill_File::~Spill_File() = default;
Spill_File::Spill_File(Spill_File &&) noexcept = default;
Spill_File &Spill_File::operator=(Spill_File &&) noexcept = default;

int Spill_File::make() { return ENOSYS; }

bool Spill_File::is_open() const { return false; }

int Spill_File::reserve(std::size_t /*bytes*/) { return ENOSYS; }

void Spill_File::release() {}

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
