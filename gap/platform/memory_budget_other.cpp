// Systems with no source of their own read yet: no bound, so that a run
// spills only where an allocation fails.
#include "gap/platform/memory_budget.h"

namespace gap::detail {

std::optional<std::uint64_t> memory_budget() noexcept { return std::nullopt; }

} // namespace gap::detail
