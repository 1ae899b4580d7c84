/*
 * Fills the component's recipe library once, in the constructor, from an already loaded
 * ProductionDefinitions, then answers lookups by id from that library alone.
 */
#include "mapobjects/definitions/RecipeLibrary.hpp"

#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"

namespace QMX::MapObjects {

namespace {

Core::DefinitionLibrary<CraftingRecipeDefinition> LoadRecipes(const ProductionDefinitions& definitions)
{
    engine::Log::Information("Loading recipe definitions.");
    Core::DefinitionLibrary<CraftingRecipeDefinition> recipes;
    recipes.SetDefinitions(definitions.AvailableRecipes().Definitions());
    engine::Log::Information("Finished loading recipe definitions.");
    return recipes;
}

} // namespace

// The definitions must have loaded their recipes before this runs, since nothing here fills
// recipes_ again later.
RecipeLibrary::RecipeLibrary(const ProductionDefinitions& definitions) : recipes_(LoadRecipes(definitions)) {}

const CraftingRecipeDefinition& RecipeLibrary::GetRecipeDefinitionById(const std::string& id) const
{
    // An empty result from Find becomes an exception, so the reference returned is to a real
    // recipe.
    const auto recipe = recipes_.Find(id);
    if (!recipe) throw Core::KeyNotFoundError("The given key '" + id + "' was not present in the dictionary.");
    return *recipe;
}

} // namespace QMX::MapObjects
