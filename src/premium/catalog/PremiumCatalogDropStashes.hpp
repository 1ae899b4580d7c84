#pragma once

/// The catalog's reward boxes as the economy's box queue finds them by id, so boxes held in a save resolve.

#include <map>
#include <string>

#include "economy/dropstashes/DropStashData.hpp"
#include "premium/catalog/PremiumCatalogDefinition.hpp"

namespace QMX::Premium {

class PremiumCatalogDropStashes final : public Economy::IPremiumDropStashCatalog
{
public:
    /// Every box the catalog knows, offered or not; the catalog's look-up is read once.
    explicit PremiumCatalogDropStashes(const PremiumCatalogDefinition& catalog);

    const Economy::PremiumDropStashDataDefinition* FindDropStash(const std::string& id) const override;

private:
    std::map<std::string, Economy::PremiumDropStashDataDefinition, std::less<>> boxes_;
};

} // namespace QMX::Premium
