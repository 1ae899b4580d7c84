/*
 * Copies the catalog's boxes into the economy's own box type, so that look-ups need no catalog
 * afterwards.
 */
#include "premium/catalog/PremiumCatalogDropStashes.hpp"

namespace QMX::Premium {

PremiumCatalogDropStashes::PremiumCatalogDropStashes(const PremiumCatalogDefinition& catalog)
{
    // DropStashMap holds no null box, since BuildMaps skips them; the normal icon goes before the
    // opened one.
    for (const auto& [id, stash] : catalog.DropStashMap())
        boxes_.emplace(id, Economy::PremiumDropStashDataDefinition{
                               stash->Id,
                               stash->DropStashNormalIcon,
                               stash->DropStashOpenedIcon,
                               {stash->DropStashTitle.TableName(), stash->DropStashTitle.Key()}});
}

const Economy::PremiumDropStashDataDefinition* PremiumCatalogDropStashes::FindDropStash(const std::string& id) const
{
    const auto it = boxes_.find(id);
    return it == boxes_.end() ? nullptr : &it->second;
}

} // namespace QMX::Premium
