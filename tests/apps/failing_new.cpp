// Loaded into a program with LD_PRELOAD: an operator new that throws
// std::bad_alloc for any request of 100000 bytes or more, as a process out
// of memory would, and takes the rest from malloc. The program's own
// startup asks for less; a name that long is the first to fail.
#include <cstdlib>
#include <new>

void *operator new(std::size_t bytes) {
  constexpr std::size_t most_bytes = 100000;
  void *const memory = bytes < most_bytes ? std::malloc(bytes) : nullptr;
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t /*bytes*/) noexcept {
  std::free(memory);
}
