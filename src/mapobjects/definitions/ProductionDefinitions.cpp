/*
 * Turns the game's JSON assets into linked definition objects and answers questions about them.
 * Shared values, products, recipes and chains come from folders of their own, while the map-object
 * and vehicle files are parsed once and offered to each library that picks out its kinds. A reader
 * resolves the ids in its file into raw pointers to definitions loaded earlier, so the libraries
 * must be built in order of dependency. After loading, files of an unknown kind are reported and
 * the map objects are validated. The rest hands out the loaded definitions through the economy's
 * interfaces and works out whether a producer building is still locked.
 */
#include "mapobjects/definitions/ProductionDefinitions.hpp"

#include <algorithm>

#include "economy/progress/IProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"

namespace QMX::MapObjects {

namespace {

using engine::DefinitionReader;

// Resolves an id from an asset file to the loaded definition and fails on the given field when the
// library has none. The result is a raw pointer: the library's shared pointer keeps the object
// alive, so a definition that stores the result must not be used after that library is gone.
template <class T>
const T* Lookup(const Core::DefinitionLibrary<T>& library, const DefinitionReader& r, std::string_view field,
                const std::string& id, const char* what)
{
    // Fail leaves by throwing, so the dereference of a missing entry is not a concern for callers:
    // whatever Lookup returns was found.
    const std::shared_ptr<T> found = library.Find(id);
    if (!found) r.Fail(field, std::string("names no ") + what + " \"" + id + "\"");
    return found.get();
}

// Reads one product and amount pair of a recipe. A missing amount counts as 1. The amount stays a
// float here and loses its fraction later in WholeAmount, so a written 2.9 counts as 2.
ProductInspector ReadInspector(const DefinitionReader& r, std::string_view field,
                               const Core::DefinitionLibrary<ProductDefinition>& products)
{
    ProductInspector inspector;
    inspector.Product = Lookup(products, r, "product", r.Required<std::string>("product"), "product");
    inspector.Amount = r.Optional<float>("amount", 1.0f);
    (void)field;
    return inspector;
}

/// Every kind a file in the map-object and vehicle folders may name; each one is read by one library below.
constexpr std::string_view KnownKinds[] = {
    "TileAtlasDefinition",
    "ResourcePatchDefinition",
    "CurrencyPricingModelDefinition",
    "PurchasableData",
    "UpgradableDefinition",
    "FuelStationBuildingDefinition",
    "RegionAccessBuildingDefinition",
    "TradeCenterBuildingDefinition",
    "WholesalerBuildingDefinition",
    "ProductExtractorBuildingDefinition",
    "ProductProcessorBuildingDefinition",
    "CityDefinition",
    "TransporterDefinition",
    "PurchasableVehicleDefinition",
    "VehicleDefinition",
    "BorderLineDefinition",
};

// A file without a kind compares as an empty string and so matches none of the kinds asked for
// here. It is passed over quietly by the libraries and reported afterwards by
// ReportFilesOfNoKnownKind.
bool IsKind(const DefinitionReader& r, std::string_view kind)
{
    return r.Optional<std::string>("kind", "") == kind;
}

/// A file that no library takes would otherwise vanish without a word.
void ReportFilesOfNoKnownKind(const std::vector<Core::ParsedDefinitionFile>& files)
{
    for (const Core::ParsedDefinitionFile& file : files) {
        const DefinitionReader r(*file.Json, file.Path);
        // The try sits inside the loop so that one bad file is reported and the next ones are
        // still checked.
        try {
            // Required makes a missing kind an error as well, alongside a kind that is misspelt. A
            // new kind has to be added both to KnownKinds and to the reader that takes it; if it
            // is only in the reader, its files load and are still reported here.
            const std::string kind = r.Required<std::string>("kind");
            if (std::find(std::begin(KnownKinds), std::end(KnownKinds), kind) == std::end(KnownKinds))
                r.Fail("kind", "names no kind of map object or vehicle (\"" + kind + "\")");
        } catch (const engine::DefinitionError& error) {
            engine::ReportDefinitionError(error);
        }
    }
}

// For references that may be left out: an absent or empty field gives null, which users of the
// definition must expect. An id that is written but unknown still fails in Lookup, so a typing
// mistake is not taken for a missing reference.
template <class T>
const T* OptionalLookup(const Core::DefinitionLibrary<T>& library, const DefinitionReader& r, std::string_view field,
                        const char* what)
{
    const std::string id = r.Optional<std::string>(field, "");
    return id.empty() ? nullptr : Lookup(library, r, field, id, what);
}

// Without a gameModel object the defaults of GameModelDefinition stand. Once the object is there
// its emoji is required, while shape and colour stay optional.
GameModelDefinition ReadGameModel(const DefinitionReader& r)
{
    GameModelDefinition model;
    if (!r.Has("gameModel")) return model;
    const DefinitionReader m = r.Object("gameModel");
    model.Emoji = m.Required<std::string>("emoji");
    // The range is checked before the cast, because a cast alone would let a number such as 7
    // through as a Shape with no enumerator. The same pattern guards the other enums read as
    // numbers below.
    const int32_t shape = m.Optional<int32_t>("shape", 0);
    if (shape < 0 || shape > 3) m.Fail("shape", "must be 0 (Square), 1 (Circle), 2 (Hexagon) or 3 (House)");
    model.BaseShape = static_cast<GameModelDefinition::Shape>(shape);
    if (m.Has("colour")) {
        const auto c = m.RequiredList<float>("colour");
        if (c.size() != 3 && c.size() != 4) m.Fail("colour", "must hold 3 or 4 numbers from 0 to 1");
        // Written as a negated range test so that NaN fails too: both comparisons are false for
        // it, whereas testing v < 0 || v > 1 would let it pass.
        for (float v : c)
            if (!(v >= 0 && v <= 1)) m.Fail("colour", "must hold 3 or 4 numbers from 0 to 1");
        // Three numbers mean an opaque colour: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1), while a
        // fourth number is used as the last component.
        model.BaseColour = engine::Color(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f);
    }
    return model;
}

// Fills the part common to buildings, patches, cities and vehicles. The definition keeps a pointer
// to the localization, not a copy, so the localization must outlive the definitions.
void ReadMapObject(const DefinitionReader& r, MapObjectDefinition& definition, const engine::Localization& localization)
{
    definition.Localization = &localization;
    definition.NameString = LocalizedString::Read(r, "nameString");
    definition.GameModelData = ReadGameModel(r);
}

// Accepts a number only if it equals a listed enumerator, since the values have gaps and a range
// test would not do: 200 is taken, 250 falls through to the failure. A new currency must be added
// to this list and to the message. No return follows Fail, so this function relies on Fail not
// returning.
CurrencyType ReadCurrency(const DefinitionReader& r, std::string_view field)
{
    const int32_t value = r.Required<int32_t>(field);
    for (CurrencyType known :
         {CurrencyType::Money, CurrencyType::Medals, CurrencyType::BusinessPoints, CurrencyType::Lands,
          CurrencyType::Certificates, CurrencyType::Premium, CurrencyType::AdTickets})
        if (static_cast<int32_t>(known) == value) return known;
    r.Fail(field, "is not a currency type (0, 100, 200, 300, 400, 500 or 600)");
}

} // namespace

// Fills the fields shared by the building kinds; the caller creates the concrete type and then
// reads what is special to it. It looks ids up in purchasables_, sharedValues_ and pricingModels_,
// so those three must be loaded before any building is read.
void ProductionDefinitions::ReadBuilding(const DefinitionReader& r, BuildingDefinition& building,
                                         const engine::Localization& localization) const
{
    ReadMapObject(r, building, localization);
    building.DescriptionString = LocalizedString::Read(r, "descriptionString");
    building.BuildingIconEmoji = r.Required<std::string>("buildingIcon");
    building.MaxInRegionCount = r.Optional<int32_t>("maxInRegion", 0);
    if (building.MaxInRegionCount < 0) r.Fail("maxInRegion", "must not be negative");
    building.Purchase = OptionalLookup(purchasables_, r, "purchasableData", "purchasable data");
    // The traits are bits added together, so 6 carries both CityArea (2) and Resources (4).
    building.RequiredTraitsMask = r.Optional<int32_t>("requiredTraits", 0);
    if (building.RequiredTraitsMask < 0 || building.RequiredTraitsMask > 7)
        r.Fail("requiredTraits", "must be flags of CityArea (2) and Resources (4)");
    building.SpawnPoint = r.Optional<bool>("isASpawnPoint", false);
    // These two references are optional, so SharedUpgradeTime and UpgradePricingModel may be null
    // on a building that loaded without error.
    building.SharedUpgradeTime = OptionalLookup(sharedValues_, r, "sharedUpgradeTime", "shared value");
    building.UpgradePricingModel = OptionalLookup(pricingModels_, r, "upgradePricingModel", "pricing model");
    building.MaximumLevel = r.Optional<int32_t>("maxLevel", 0);
    building.UnlockedWithFlag = r.RequiredEnum<Core::ProgressUnlockType>("unlockedWith");
    building.ApplicableEffects = r.Optional<std::string>("applicableEffects", "");
}

// Joins both folders into one list, map objects first and vehicles after them, so that the
// libraries share a single parse and the check for unknown kinds covers both folders.
std::vector<Core::ParsedDefinitionFile> ProductionDefinitions::ReadMapObjectFiles(const engine::AssetStore& store)
{
    std::vector<Core::ParsedDefinitionFile> files = Core::ParsedDefinitionFile::ReadFolder(store, MapObjectsFolder);
    for (auto& vehicle : Core::ParsedDefinitionFile::ReadFolder(store, VehiclesFolder))
        files.push_back(std::move(vehicle));
    return files;
}

// The readers run while this object is still being built and use other members through this. C++
// initialises members in the order the class declares them, whatever the order written here, so
// the declarations must keep dependencies first: products and atlases before patches, products
// before recipes, shared values before purchasables, pricing models before upgradables, all of
// those that buildings refer to before buildings, and buildings before chains. Moving a member in
// the class can make a reader search a library that does not exist yet.
ProductionDefinitions::ProductionDefinitions(const engine::AssetStore& store, const engine::Localization& localization)
    : mapObjectFiles_(ReadMapObjectFiles(store)), sharedValues_(
                                                      store,
                                                      [](const DefinitionReader& r) {
                                                          auto value = std::make_shared<SharedValue>();
                                                          value->Value = r.Required<float>("Value");
                                                          return value;
                                                      },
                                                      SharedValuesFolder),
      products_(
          store,
          [&localization](const DefinitionReader& r) {
              auto product = std::make_shared<ProductDefinition>();
              product->IconEmoji = r.Required<std::string>("icon");
              product->ProductTier = r.Required<int32_t>("tier");
              product->ProductNameString = LocalizedString::Read(r, "productNameString");
              product->Localization = &localization;
              return product;
          },
          ProductsFolder),
      atlases_(mapObjectFiles_,
               [&store](const DefinitionReader& r) -> std::shared_ptr<TileAtlasDefinition> {
                   // A null result means that the file belongs to another library and is no error.
                   // The explicit return type is needed because a bare nullptr and a shared
                   // pointer would not deduce to one type.
                   if (!IsKind(r, "TileAtlasDefinition")) return nullptr;
                   auto atlas = std::make_shared<TileAtlasDefinition>();
                   atlas->Texture = r.Required<std::string>("texture");
                   // Checking that the picture exists while loading ties the error to the asset
                   // file that names it, rather than to a later attempt to draw it.
                   if (!store.Exists(atlas->Texture)) r.Fail("texture", "names no picture in the assets");
                   const auto size = r.RequiredList<int32_t>("size");
                   if (size.size() != 2 || size[0] < 1 || size[1] < 1)
                       r.Fail("size", "must be two tile counts of 1 or more");
                   atlas->SizeX = size[0];
                   atlas->SizeY = size[1];
                   return atlas;
               }),
      patches_(mapObjectFiles_,
               [this, &localization](const DefinitionReader& r) -> std::shared_ptr<ResourcePatchDefinition> {
                   if (!IsKind(r, "ResourcePatchDefinition")) return nullptr;
                   auto patch = std::make_shared<ResourcePatchDefinition>();
                   ReadMapObject(r, *patch, localization);
                   patch->ExtractableProductDefinition = Lookup(
                       products_, r, "extractableProduct", r.Required<std::string>("extractableProduct"), "product");
                   const int32_t type = r.Required<int32_t>("resourceType");
                   if (type != 0 && type != 1) r.Fail("resourceType", "must be 0 (Scattered) or 1 (Continuous)");
                   patch->ResourceType = static_cast<ResourcePatchType>(type);
                   // The atlas is optional, so TextureAtlas may be null; offset and tile count are
                   // read either way and default to 0 and 1.
                   patch->TextureAtlas = OptionalLookup(atlases_, r, "textureAtlas", "tile atlas");
                   patch->AtlasOffset = r.Optional<int32_t>("atlasOffset", 0);
                   patch->AtlasTileCount = r.Optional<int32_t>("atlasTileCount", 1);
                   return patch;
               }),
      recipes_(
          store,
          [this](const DefinitionReader& r) {
              auto recipe = std::make_shared<CraftingRecipeDefinition>();
              for (const DefinitionReader& input : r.Array("inputProducts"))
                  recipe->InputProducts.push_back(ReadInspector(input, "inputProducts", products_));
              recipe->OutputProduct = ReadInspector(r.Object("outputProduct"), "outputProduct", products_);
              // Initialize builds the runtime entries from the written amounts, so it must come
              // after both the inputs and the output are filled in. Output would otherwise still
              // return null.
              recipe->Initialize();
              return recipe;
          },
          RecipesFolder),
      pricingModels_(mapObjectFiles_,
                     [](const DefinitionReader& r) -> std::shared_ptr<CurrencyPricingModelDefinition> {
                         if (!IsKind(r, "CurrencyPricingModelDefinition")) return nullptr;
                         auto model = std::make_shared<CurrencyPricingModelDefinition>();
                         // Rows keep the order of the file, and each has its own currency and
                         // scaling, so one model can charge several currencies. The test after the
                         // loop rejects a model with no rows.
                         for (const DefinitionReader& row : r.Array("pricing")) {
                             CurrencyPricingDefinition pricing;
                             pricing.Currency = ReadCurrency(row, "currencyType");
                             const int32_t scaling = row.Required<int32_t>("priceScaling");
                             if (scaling < 0 || scaling > 2)
                                 row.Fail("priceScaling", "must be 0 (Linear), 1 (Geometric) or 2 (Exponential)");
                             pricing.Scaling = static_cast<PriceScaling>(scaling);
                             pricing.BasePrice = row.Required<float>("basePrice");
                             pricing.PriceFactor = row.Required<float>("priceFactor");
                             model->Pricing.push_back(pricing);
                         }
                         if (model->Pricing.empty()) r.Fail("pricing", "needs at least one row");
                         return model;
                     }),
      purchasables_(mapObjectFiles_,
                    [this](const DefinitionReader& r) -> std::shared_ptr<PurchasableData> {
                        if (!IsKind(r, "PurchasableData")) return nullptr;
                        auto data = std::make_shared<PurchasableData>();
                        // Times and cost are pointers to shared values rather than numbers, so
                        // purchasables that name the same id share one SharedValue object. All
                        // three are required and therefore not null once this reader returns.
                        data->PurchaseTimeValue = Lookup(sharedValues_, r, "purchaseTime",
                                                         r.Required<std::string>("purchaseTime"), "shared value");
                        data->SellTimeValue =
                            Lookup(sharedValues_, r, "sellTime", r.Required<std::string>("sellTime"), "shared value");
                        data->CostCurrency = ReadCurrency(r, "costCurrencyType");
                        data->CostValue =
                            Lookup(sharedValues_, r, "cost", r.Required<std::string>("cost"), "shared value");
                        return data;
                    }),
      upgradables_(mapObjectFiles_,
                   [this](const DefinitionReader& r) -> std::shared_ptr<UpgradableDefinition> {
                       if (!IsKind(r, "UpgradableDefinition")) return nullptr;
                       auto upgradable = std::make_shared<UpgradableDefinition>();
                       upgradable->UpgradeTimeSeconds = r.Required<float>("upgradeTime");
                       upgradable->Pricing = Lookup(pricingModels_, r, "pricingModel",
                                                    r.Required<std::string>("pricingModel"), "pricing model");
                       upgradable->MaximumLevel = r.Required<int32_t>("maxLevel");
                       upgradable->EffectsModel = r.Optional<std::string>("applicableEffectsModel", "");
                       return upgradable;
                   }),
      buildings_(mapObjectFiles_,
                 [this, &localization](const DefinitionReader& r) -> std::shared_ptr<BuildingDefinition> {
                     // The object is created as its concrete type but stored as a
                     // BuildingDefinition. Chains and ProducerBuildings later recover the concrete
                     // side with dynamic_cast, so a new building kind needs its own branch here as
                     // well as its name in KnownKinds.
                     if (IsKind(r, "FuelStationBuildingDefinition")) {
                         auto station = std::make_shared<FuelStationBuildingDefinition>();
                         ReadBuilding(r, *station, localization);
                         station->SpeedIncreaseFraction = r.Required<float>("speedIncrease");
                         station->RadiusKm = r.Required<float>("radius");
                         return station;
                     }
                     if (IsKind(r, "RegionAccessBuildingDefinition"))
                         return ReadPlainBuilding<RegionAccessBuildingDefinition>(r, localization);
                     if (IsKind(r, "TradeCenterBuildingDefinition"))
                         return ReadPlainBuilding<TradeCenterBuildingDefinition>(r, localization);
                     if (IsKind(r, "WholesalerBuildingDefinition"))
                         return ReadPlainBuilding<WholesalerBuildingDefinition>(r, localization);
                     if (IsKind(r, "ProductExtractorBuildingDefinition")) {
                         auto extractor = std::make_shared<ProductExtractorBuildingDefinition>();
                         ReadBuilding(r, *extractor, localization);
                         extractor->ExtractionAmount = r.Required<float>("extractionAmount");
                         extractor->MinigameType = r.Optional<int32_t>("type", 0);
                         extractor->ExtractionTime = Lookup(sharedValues_, r, "extractionTime",
                                                            r.Required<std::string>("extractionTime"), "shared value");
                         // The patch decides which product is extracted, through its
                         // ExtractableProductDefinition, so the patches must be loaded before the
                         // buildings.
                         extractor->ResourcePatch =
                             Lookup(patches_, r, "resourcePatchDefinition",
                                    r.Required<std::string>("resourcePatchDefinition"), "resource patch");
                         return extractor;
                     }
                     if (IsKind(r, "ProductProcessorBuildingDefinition")) {
                         auto processor = std::make_shared<ProductProcessorBuildingDefinition>();
                         ReadBuilding(r, *processor, localization);
                         processor->Recipe =
                             Lookup(recipes_, r, "craftingRecipe", r.Required<std::string>("craftingRecipe"), "recipe");
                         processor->ProductionTimeValue =
                             Lookup(sharedValues_, r, "productionTime", r.Required<std::string>("productionTime"),
                                    "shared value");
                         return processor;
                     }
                     return nullptr; // a kind the map objects read elsewhere
                 }),
      chains_(
          store,
          [this](const DefinitionReader& r) {
              auto chain = std::make_shared<ProductionChainDefinition>();
              const int32_t type = r.Required<int32_t>("chainType");
              if (type != 0 && type != 1) r.Fail("chainType", "must be 0 (Regional) or 1 (Macro)");
              chain->Type = static_cast<Economy::ProductionChainType>(type);
              chain->Tier = r.Required<int32_t>("chainTier");
              // Lookup proves that the id names some building, and the casts below prove that it
              // is the right sort. A processor's id in the extractor list is found but casts to
              // null, and so gets its own message instead of a null entry in the chain.
              auto building = [&](std::string_view field, const std::string& id) {
                  return Lookup(buildings_, r, field, id, "building");
              };
              for (const std::string& id : r.RequiredList<std::string>("extractorBuildingsList")) {
                  auto* extractor =
                      dynamic_cast<const ProductExtractorBuildingDefinition*>(building("extractorBuildingsList", id));
                  if (!extractor) r.Fail("extractorBuildingsList", "\"" + id + "\" is not an extractor building");
                  chain->ExtractorBuildings.push_back(extractor);
              }
              for (const std::string& id : r.RequiredList<std::string>("processorBuildingsList")) {
                  auto* processor =
                      dynamic_cast<const ProductProcessorBuildingDefinition*>(building("processorBuildingsList", id));
                  if (!processor) r.Fail("processorBuildingsList", "\"" + id + "\" is not a processor building");
                  chain->ProcessorBuildings.push_back(processor);
              }
              chain->Final = Lookup(products_, r, "finalProduct", r.Required<std::string>("finalProduct"), "product");
              return chain;
          },
          ChainsFolder),
      cities_(mapObjectFiles_,
              [&localization](const DefinitionReader& r) -> std::shared_ptr<CityDefinition> {
                  if (!IsKind(r, "CityDefinition")) return nullptr;
                  auto city = std::make_shared<CityDefinition>();
                  ReadMapObject(r, *city, localization);
                  city->IconEmoji = r.Required<std::string>("icon");
                  return city;
              }),
      vehicles_(mapObjectFiles_,
                [this, &localization](const DefinitionReader& r) -> std::shared_ptr<VehicleDefinition> {
                    // All three pointers refer to one object, seen at different levels of its
                    // inheritance. A transporter sets all of them, a purchasable vehicle sets two
                    // and a plain vehicle one, so the blocks below run exactly for the levels the
                    // object has.
                    std::shared_ptr<VehicleDefinition> vehicle;
                    std::shared_ptr<TransporterDefinition> transporter;
                    std::shared_ptr<PurchasableVehicleDefinition> purchasable;
                    if (IsKind(r, "TransporterDefinition")) {
                        purchasable = transporter = std::make_shared<TransporterDefinition>();
                        vehicle = transporter;
                    } else if (IsKind(r, "PurchasableVehicleDefinition")) {
                        vehicle = purchasable = std::make_shared<PurchasableVehicleDefinition>();
                    } else if (IsKind(r, "VehicleDefinition")) {
                        vehicle = std::make_shared<VehicleDefinition>();
                    } else {
                        return nullptr;
                    }
                    ReadVehicle(r, *vehicle, localization);
                    if (purchasable) {
                        // Unlike a building, which names purchasable data by id, a vehicle writes
                        // its data in place. Without the object, Purchase keeps its default.
                        if (r.Has("purchasableData")) {
                            const DefinitionReader data = r.Object("purchasableData");
                            // If a file has both currency fields, costCurrencyType wins; if it has
                            // neither, the failure names costResourceType.
                            ManualPurchasableDataDefinition manual;
                            manual.PurchaseTimeSeconds = data.Required<float>("purchaseTime");
                            manual.SellTimeSeconds = data.Required<float>("sellTime");
                            // Older data stored the currency under its first name.
                            manual.CostCurrency = ReadCurrency(data, data.Has("costCurrencyType") ? "costCurrencyType"
                                                                                                  : "costResourceType");
                            manual.BaseCost = data.Required<int32_t>("cost");
                            purchasable->Purchase = manual;
                        }
                        // Read outside the block above, so a vehicle without purchase data still
                        // gets its tier.
                        purchasable->VehicleTierValue = r.Optional<int32_t>("vehicleTier", 0);
                    }
                    if (transporter) {
                        transporter->BaseCapacity = r.Required<float>("baseCapacity");
                        transporter->CapacitoSpeed = r.Optional<float>("CapacitoSpeed", 0);
                        transporter->CostEfficiency = r.Optional<float>("CostEfficiency", 0);
                        transporter->UnlockedWithFlag = r.RequiredEnum<Core::ProgressUnlockType>("unlockedWith");
                    }
                    return vehicle;
                }),
      borderLines_(mapObjectFiles_, [](const DefinitionReader& r) -> std::shared_ptr<BorderLineDefinition> {
          if (!IsKind(r, "BorderLineDefinition")) return nullptr;
          auto line = std::make_shared<BorderLineDefinition>();
          line->LineMaterial = r.Required<std::string>("LineMaterial");
          line->WidthMultiplier = r.Optional<float>("WidthMultiplier", 1);
          return line;
      })
{
    // This must run before the parsed files are released on the next step, because it goes through
    // the same list.
    ReportFilesOfNoKnownKind(mapObjectFiles_);
    // Each map-object kind read the folder's files from one parse; they are not needed any more.
    mapObjectFiles_ = {};
    ValidateMapObjects();
}

// For buildings with no fields beyond the shared ones. T must derive from BuildingDefinition;
// returning the base pointer lets the branches of the buildings reader share one return type.
template <class T>
std::shared_ptr<BuildingDefinition> ProductionDefinitions::ReadPlainBuilding(const DefinitionReader& r,
                                                                             const engine::Localization& l10n) const
{
    auto building = std::make_shared<T>();
    ReadBuilding(r, *building, l10n);
    return building;
}

// Reads what the three vehicle kinds have in common, through a reference to the base, leaving
// purchase and transport fields to the caller. Type and subtype are checked separately; their
// combination is not compared.
void ProductionDefinitions::ReadVehicle(const DefinitionReader& r, VehicleDefinition& vehicle,
                                        const engine::Localization& localization) const
{
    ReadMapObject(r, vehicle, localization);
    vehicle.IconEmoji = r.Required<std::string>("icon");
    vehicle.BaseSpeedValue = r.Required<float>("baseSpeed");
    vehicle.PlayerVehicle = r.Optional<bool>("isPlayerVehicle", false);
    const int32_t type = r.Required<int32_t>("type");
    if (type != 0 && type != 1) r.Fail("type", "must be 0 (Car) or 1 (Plane)");
    vehicle.VehicleKind = static_cast<Core::VehicleType>(type);
    const int32_t subType = r.Required<int32_t>("subType");
    if (subType < 0 || subType > 6) r.Fail("subType", "must be a vehicle subtype from 0 to 6");
    vehicle.SubTypeValue = static_cast<VehicleSubtype>(subType);
}

// Returns how many definitions failed, without stopping at the first, so that each one gets to run
// its own check: two bad patches and one bad city give 3. The constructor does not act on the
// count, so loading goes on. Products and recipes are judged on request instead, by IsProductValid
// and InitializeRecipe.
int ProductionDefinitions::ValidateMapObjects() const
{
    int failed = 0;
    auto check = [&failed](const auto& library) {
        for (const auto& [id, definition] : library.Definitions())
            if (!definition->IsDefinitionValid()) ++failed;
    };
    check(patches_);
    check(pricingModels_);
    check(purchasables_);
    check(buildings_);
    check(cities_);
    check(vehicles_);
    check(atlases_);
    return failed;
}

// The vector is new on each call, but its pointers belong to products_ and must not be deleted or
// kept longer than this object. The same holds for the recipes, chains and producer buildings
// returned below.
std::vector<const Economy::IProductDefinition*> ProductionDefinitions::Products() const
{
    std::vector<const Economy::IProductDefinition*> out;
    for (const auto& [id, product] : products_.Definitions())
        out.push_back(product.get());
    return out;
}

std::vector<const Economy::IRecipeDefinition*> ProductionDefinitions::Recipes() const
{
    std::vector<const Economy::IRecipeDefinition*> out;
    for (const auto& [id, recipe] : recipes_.Definitions())
        out.push_back(recipe.get());
    return out;
}

std::vector<const Economy::IProductionChainDefinition*> ProductionDefinitions::ProductionChains() const
{
    std::vector<const Economy::IProductionChainDefinition*> out;
    for (const auto& [id, chain] : chains_.Definitions())
        out.push_back(chain.get());
    return out;
}

// Judges the loaded definition with the same id, not the object passed in. A
// CustomProductDefinition whose id is not in the library is therefore invalid, and one that shares
// an id gets the loaded product's answer.
bool ProductionDefinitions::IsProductValid(const Economy::IProductDefinition& product) const
{
    const auto found = products_.Find(product.ProductId());
    return found && found->IsDefinitionValid();
}

// Finds the recipe by its id, rebuilds its runtime entries, then validates, in that order because
// the validity check looks at the runtime amounts. Although the method is const, it changes the
// shared recipe, so fetch Inputs and Output again afterwards instead of keeping earlier pointers.
// An unknown id gives false.
bool ProductionDefinitions::InitializeRecipe(const Economy::IRecipeDefinition& recipe) const
{
    const auto found = recipes_.Find(recipe.RecipeTypeId());
    if (!found) return false;
    found->Initialize();
    return found->IsDefinitionValid();
}

// Buildings that do not implement the producer interface fail the cast and are left out, so the
// result can be shorter than the building library.
std::vector<const Economy::IBuildingProducerDefinition*> ProductionDefinitions::ProducerBuildings() const
{
    std::vector<const Economy::IBuildingProducerDefinition*> out;
    for (const auto& [id, building] : buildings_.Definitions())
        if (auto* producer = dynamic_cast<const Economy::IBuildingProducerDefinition*>(building.get()))
            out.push_back(producer);
    return out;
}

ProducerBuildingLibrary::ProducerBuildingLibrary(const ProductionDefinitions& definitions,
                                                 const Economy::IWorldRegions& world,
                                                 const Economy::IProgressSystem& progress)
    : definitions_(definitions), world_(world), progress_(progress)
{}

std::vector<const Economy::IBuildingProducerDefinition*> ProducerBuildingLibrary::ProducerBuildings() const
{
    return definitions_.ProducerBuildings();
}

// A building is unlocked as soon as one region both uses it in its chain and has its unlock flag
// reached there. If region 1 uses it but is not unlocked and region 2 uses it and is, the loop
// ends at region 2 with false. A building that appears in no region's chain counts as locked.
// Nothing is cached, so the answer follows the current progress.
bool ProducerBuildingLibrary::IsBuildingLocked(const Economy::IBuildingProducerDefinition& building) const
{
    for (const Economy::StrategicRegionInfo& region : world_.StrategicRegions()) {
        if (!region.ProductionChain) continue;
        const auto extractors = region.ProductionChain->ExtractorBuildingsList();
        const auto processors = region.ProductionChain->ProcessorBuildingsList();
        // Buildings are matched by address, not by name, so the argument must be the very object
        // the chains point to, such as one returned by ProducerBuildings. An equal copy would
        // match nothing and be reported as locked.
        const bool uses = std::any_of(extractors.begin(), extractors.end(), [&](auto* b) { return b == &building; }) ||
                          std::any_of(processors.begin(), processors.end(), [&](auto* b) { return b == &building; });
        // The flag is tested for this region alone, so an unlock in a region whose chain does not
        // use the building has no effect.
        if (uses && progress_.IsUnlocked(building.UnlockedWith(), region.RegionId)) return false;
    }
    return true;
}

} // namespace QMX::MapObjects
