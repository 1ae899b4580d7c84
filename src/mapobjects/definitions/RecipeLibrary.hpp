#pragma once

/// The recipes of the designers' data by asset name, for the scene objects that show or run them.

#include <string>

#include "core/shared/DefinitionLibrary.hpp"
#include "engine/scene/Component.hpp"
#include "mapobjects/definitions/ProductDefinitions.hpp"

namespace QMX::MapObjects {

class ProductionDefinitions;

class RecipeLibrary final : public engine::Component
{
public:
    /// The recipes the definitions loaded from the folder (the same objects, with their runtime amounts).
    explicit RecipeLibrary(const ProductionDefinitions& definitions);

    const Core::DefinitionLibrary<CraftingRecipeDefinition>& AvailableRecipes() const { return recipes_; }
    /// Throws KeyNotFoundError for a name no recipe has.
    const CraftingRecipeDefinition& GetRecipeDefinitionById(const std::string& id) const;

private:
    Core::DefinitionLibrary<CraftingRecipeDefinition> recipes_;
};

} // namespace QMX::MapObjects
