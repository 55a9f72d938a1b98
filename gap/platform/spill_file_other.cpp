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

int Spill_File::write(std::uint64_t /*offset*/, const void * /*from*/,
                      std::size_t /*bytes*/) {
  return ENOSYS;
}

int Spill_File::sync() { return ENOSYS; }

int Spill_File::read(std::uint64_t /*offset*/, void * /*to*/,
                     std::size_t /*bytes*/) const {
  return ENOSYS;
}

void Spill_File::release() {}

// Advice this system is not given: the same bytes are read.
void Spill_File::will_read(std::uint64_t /*offset*/,
                           std::uint64_t /*bytes*/) const {}

void Spill_File::discard(std::uint64_t /*offset*/, std::uint64_t /*bytes*/) {}

} // namespace gap::detail
