// Systems without the huge-page advice this program uses: plain pages, faulted
// in as written.
#include "gap/platform/huge_pages.h"

namespace gap::detail {

Page_Backing::Page_Backing(void * /*start*/, std::size_t /*bytes*/) noexcept {}

void Page_Backing::back_to(const void * /*end*/) noexcept {}

} // namespace gap::detail
