/*
 * Reads no system source and answers std::nullopt: no bound, not zero bytes left.
 */
#include "gap/platform/memory_budget.h"

namespace gap::detail {

std::optional<std::uint64_t> memory_budget() noexcept { return std::nullopt; }

} // namespace gap::detail
