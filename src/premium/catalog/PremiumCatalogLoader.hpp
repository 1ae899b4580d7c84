#pragma once

/// Reads the premium catalog and the grant, item and reward-box assets it names from "Definitions/Premium",
/// and the vehicles it grants from "Definitions/Vehicles".

#include <string_view>

#include "premium/catalog/PremiumCatalogDefinition.hpp"

namespace engine {
class AssetStore;
class Localization;
} // namespace engine

namespace QMX::Premium {

class PremiumCatalogLoader
{
public:
    static constexpr std::string_view CatalogPath = "Definitions/Premium/PremiumCatalog.json";
    static constexpr std::string_view ItemsFolder = "Definitions/Premium/Items";
    static constexpr std::string_view StashesFolder = "Definitions/Premium/Stashes";
    static constexpr std::string_view GrantsFolder = "Definitions/Premium/Grants";
    static constexpr std::string_view VehiclesFolder = "Definitions/Vehicles";

    /// The catalog as designed, its look-ups built. Throws engine::DefinitionError naming the file and the field
    /// of the first thing that cannot be read: bad JSON, a wrong kind or type, an unknown name, a text the tables
    /// lack, a reference to an asset that does not exist.
    static PremiumCatalogDefinition Load(const engine::AssetStore& store, const engine::Localization& texts);

    /// Load, then every authoring rule: warnings are logged; any error throws engine::DefinitionError naming the
    /// catalog file and listing every error.
    static PremiumCatalogDefinition LoadValidated(const engine::AssetStore& store, const engine::Localization& texts);
};

} // namespace QMX::Premium
