// Systems without a huge page advice that this program uses: plain pages.
#include "gap/platform/huge_pages.h"

namespace gap::detail {

void advise_huge_pages(void * /*start*/, std::size_t /*bytes*/) noexcept {}

} // namespace gap::detail
