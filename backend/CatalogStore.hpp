#pragma once

/// The store "FullStore" as the designers' premium catalog defines it: one item per package, priced as the
/// package is, with the diamonds its grant holds when real money buys it and the bonus diamonds of its special
/// offer's hot variants.

#include <filesystem>
#include <vector>

#include "backend/BackendService.hpp"

namespace backend {

/// Reads "PremiumCatalog.json" and the grants it names ("Grants/<purchaseResult>.json") under the catalog's
/// folder, in catalog order: the categories' packages, then the special offers'. Throws std::runtime_error naming
/// the file and the key it cannot use.
std::vector<ServerStoreItem> ReadCatalogStore(const std::filesystem::path& catalogDir);

} // namespace backend
