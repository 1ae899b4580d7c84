/*
 * Reads the premium catalog and its assets from JSON into one linked PremiumCatalogDefinition,
 * then checks it on request. AssetReader loads items, boxes and grants in that order, because
 * boxes and grants name assets read before them, and reads a vehicle when it is first named. The
 * catalog file comes last and resolves its ids to pointers through the maps filled so far. The
 * assets live in a shared PremiumCatalogAssets that the catalog keeps alive after the reader is
 * gone. Load stops there, while LoadValidated also runs the validator and throws when it finds
 * errors.
 */
#include "premium/catalog/PremiumCatalogLoader.hpp"

#include <map>
#include <utility>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "premium/catalog/PremiumEnumNames.hpp"
#include "premium/catalog/PremiumValidator.hpp"
#include "ui/localisation/DefinitionText.hpp"

namespace QMX::Premium {

namespace {

using engine::DefinitionReader;

const engine::Logger kLog{"PremiumCatalog"};

// Guards against a file of another kind sitting in the folder: its fields could otherwise be read
// as this kind's, with defaults in place of what is missing.
void RequireKind(const DefinitionReader& r, std::string_view kind)
{
    const std::string found = r.Required<std::string>("kind");
    if (found != kind) r.Fail("kind", "must be \"" + std::string(kind) + "\", not \"" + found + "\"");
}

// The parsed value is dereferenced right after the test, so this relies on Fail throwing. The text
// in what completes the message, as in "Foo" is not a currency.
template <class E> E NamedEnum(const DefinitionReader& r, std::string_view field, const char* what)
{
    const std::string name = r.Required<std::string>(field);
    const std::optional<E> parsed = ParseEnumName<E>(name);
    if (!parsed) r.Fail(field, "\"" + name + "\" is not " + what);
    return *parsed;
}

// An absent or null field takes the fallback, but a name that is present and unknown still fails,
// so a typing error is not hidden behind the default.
template <class E> E OptionalNamedEnum(const DefinitionReader& r, std::string_view field, E fallback, const char* what)
{
    if (!r.Has(field) || r.Json().at(std::string(field)).is_null()) return fallback;
    return NamedEnum<E>(r, field, what);
}

/// A text reference; absent or null is the empty reference (no text).
LocalizedText OptionalText(const DefinitionReader& r, std::string_view field, const engine::Localization& texts)
{
    if (!r.Has(field) || r.Json().at(std::string(field)).is_null()) return {};
    return UI::ReadDefinitionText(r, field, texts);
}

// Tests for null as well as absence, because OptionalText would turn both into the empty reference
// without a word.
LocalizedText RequiredText(const DefinitionReader& r, std::string_view field, const engine::Localization& texts)
{
    if (!r.Has(field) || r.Json().at(std::string(field)).is_null()) r.Fail(field, "is required");
    return OptionalText(r, field, texts);
}

/// The assets read so far, by their ids (file names), and where to read the ones not read yet.
class AssetReader
{
public:
    AssetReader(const engine::AssetStore& store, const engine::Localization& texts)
        : store_(store), texts_(texts), assets_(std::make_shared<PremiumCatalogAssets>())
    {}

    // The order matters: a reference to an asset not yet in its map fails the load. Boxes name
    // items, and grants name items and boxes, so those folders are read first. Vehicles have no
    // pass of their own, as VehicleRef reads them on demand.
    void ReadAll()
    {
        for (const std::string& path : store_.List(PremiumCatalogLoader::ItemsFolder, true, ".json"))
            ReadItem(path);
        for (const std::string& path : store_.List(PremiumCatalogLoader::StashesFolder, true, ".json"))
            ReadStash(path);
        for (const std::string& path : store_.List(PremiumCatalogLoader::GrantsFolder, true, ".json"))
            ReadGrant(path);
    }

    // Needs ReadAll first, since the grant and box ids in the catalog are looked up in the maps it
    // fills.
    PremiumCatalogDefinition ReadCatalog()
    {
        const std::string path(PremiumCatalogLoader::CatalogPath);
        if (!store_.Exists(path)) throw engine::DefinitionError(path, {}, "the premium catalog file is missing");
        return engine::LoadDefinition<PremiumCatalogDefinition>(store_, path, [&](const DefinitionReader& r) {
            RequireKind(r, "PremiumCatalogDefinition");
            // Hands over a share of assets_, which keeps the raw pointers stored in products and
            // packages valid.
            PremiumCatalogDefinition catalog(r.Required<std::string>("id"), assets_);
            for (const DefinitionReader& category : r.Array("categories"))
                catalog.Categories.push_back(ReadCategory(category));
            if (r.Has("specials"))
                for (const DefinitionReader& offer : r.Array("specials"))
                    catalog.Specials.push_back(ReadOffer(offer));
            catalog.DefaultProduct = r.Optional<std::string>("defaultProduct", "");
            catalog.DefaultDiamondProduct = r.Optional<std::string>("defaultDiamondProduct", "");
            catalog.DefaultCoinProduct = r.Optional<std::string>("defaultCoinProduct", "");
            catalog.DefaultLandProduct = r.Optional<std::string>("defaultLandProduct", "");
            catalog.DefaultBusinessPointProduct = r.Optional<std::string>("defaultBusinessPointProduct", "");
            catalog.DefaultCertificateProduct = r.Optional<std::string>("defaultCertificateProduct", "");
            catalog.DefaultAdTicketProduct = r.Optional<std::string>("defaultAdTicketProduct", "");
            if (r.Has("knownGrants"))
                for (const DefinitionReader& grant : r.Array("knownGrants"))
                    catalog.KnownGrants.push_back(GrantRef(grant));
            if (r.Has("knownStashes"))
                for (const DefinitionReader& stash : r.Array("knownStashes"))
                    catalog.KnownStashes.push_back(StashRef(stash));
            // The look-ups start empty and nothing else fills them during loading, so this has to
            // follow the last list read; without it FindPackage and FindDropStash would find
            // nothing.
            catalog.BuildMaps();
            return catalog;
        });
    }

private:
    // A reference is a plain JSON string. Anything else fails with the type that was found, so an
    // object gives "must be an asset id, not object".
    static std::string Name(const DefinitionReader& element)
    {
        if (!element.Json().is_string())
            element.Fail({}, std::string("must be an asset id, not ") + element.Json().type_name());
        return element.Json().get<std::string>();
    }

    // Turns an asset id into the pointer to the asset already read. An unknown id fails the load
    // at once, with the id and its folder in the message, so callers get no null for a misspelt
    // name.
    template <class T>
    static const T* Find(const std::map<std::string, const T*, std::less<>>& byId, const DefinitionReader& element,
                         std::string_view folder)
    {
        const std::string id = Name(element);
        const auto it = byId.find(id);
        if (it == byId.end()) element.Fail({}, "names no asset \"" + id + "\" in " + std::string(folder));
        return it->second;
    }

    const PremiumGrantDefinition* GrantRef(const DefinitionReader& e) const
    {
        return Find(grants_, e, PremiumCatalogLoader::GrantsFolder);
    }
    const PremiumDropStashDataDefinition* StashRef(const DefinitionReader& e) const
    {
        return Find(stashes_, e, PremiumCatalogLoader::StashesFolder);
    }
    const PremiumItemDefinition* ItemRef(const DefinitionReader& e) const
    {
        return Find(items_, e, PremiumCatalogLoader::ItemsFolder);
    }

    // An absent or null field gives a null pointer, but a name that is present must exist. The
    // value is wrapped in a new reader with the file and field name, so that an error can say
    // where the bad id stands.
    const PremiumGrantDefinition* OptionalGrant(const DefinitionReader& r, std::string_view field) const
    {
        if (!r.Has(field) || r.Json().at(std::string(field)).is_null()) return nullptr;
        return GrantRef(DefinitionReader(r.Json().at(std::string(field)), r.File(), std::string(field)));
    }
    const PremiumDropStashDataDefinition* OptionalStash(const DefinitionReader& r, std::string_view field) const
    {
        if (!r.Has(field) || r.Json().at(std::string(field)).is_null()) return nullptr;
        return StashRef(DefinitionReader(r.Json().at(std::string(field)), r.File(), std::string(field)));
    }

    /// A vehicle kind, read from its own definition the first time a grant or box names it.
    const PremiumVehicleDefinition* VehicleRef(const DefinitionReader& element)
    {
        const std::string id = Name(element);
        // A vehicle named by several grants or boxes is read once, and they share one definition.
        if (const auto it = vehicles_.find(id); it != vehicles_.end()) return it->second;
        const std::string path = std::string(PremiumCatalogLoader::VehiclesFolder) + "/" + id + ".json";
        if (!store_.Exists(path)) element.Fail({}, "names no vehicle \"" + id + "\" in " + path);
        auto vehicle = engine::LoadDefinition<PremiumVehicleDefinition>(store_, path, [&](const DefinitionReader& r) {
            RequireKind(r, "TransporterDefinition");
            // Absent counts as false, so a vehicle has to be marked for players explicitly before
            // a grant or box can name it.
            if (!r.Optional<bool>("isPlayerVehicle", false))
                r.Fail("isPlayerVehicle", "must be true for a vehicle the shop sells");
            PremiumVehicleDefinition v;
            v.VehicleTypeId = id;
            v.Icon = r.Required<std::string>("icon");
            v.Name = RequiredText(r, "nameString", texts_);
            v.Type = r.RequiredEnum<Core::VehicleType>("type");
            return v;
        });
        // Stored before its pointer is taken. The vector holds unique_ptr, so the definition keeps
        // its address when the vector grows and the pointers given out earlier stay valid.
        assets_->Vehicles.push_back(std::make_unique<PremiumVehicleDefinition>(std::move(vehicle)));
        return vehicles_.emplace(id, assets_->Vehicles.back().get()).first->second;
    }

    // Zero is accepted and a negative amount fails the load. Both grants and reward boxes come
    // through here.
    PremiumPurchaseCurrencyContentDefinition ReadCurrency(const DefinitionReader& r) const
    {
        PremiumPurchaseCurrencyContentDefinition currency;
        currency.CurrencyType = NamedEnum<Core::CurrencyType>(r, "currencyType", "a currency");
        currency.Amount = r.Required<int32_t>("amount");
        if (currency.Amount < 0) r.Fail("amount", "must not be negative: a grant never takes currency");
        return currency;
    }

    // Duration and amount are kept as stored, even where they do not fit the expiration:
    // NormaliseDuration is not called here, and Amount() answers 1 for a timed item whatever
    // RawAmount holds.
    PremiumPurchaseItemContentDefinition ReadItemContent(const DefinitionReader& r) const
    {
        PremiumPurchaseItemContentDefinition item;
        item.Expiration =
            NamedEnum<PremiumItemExpiration>(r, "expiration", "an expiration (Consumable, Timed or Permanent)");
        if (r.Has("itemDefinition") && !r.Json().at("itemDefinition").is_null())
            item.ItemDefinition = ItemRef(DefinitionReader(r.Json().at("itemDefinition"), r.File(), "itemDefinition"));
        item.RawAmount = r.Optional<int32_t>("amount", 0);
        item.ItemDuration = r.Optional<double>("itemDuration", 0.0);
        return item;
    }

    // The callback gets the whole entry, not its content field, because the content is an object
    // for currencies and items but a plain id string for vehicles. With neither of the other
    // fields present the entry is drawn at weight 0, which adds nothing to the total.
    template <class T, class Read> ChancedPremiumContent<T> ReadChanced(const DefinitionReader& r, Read read)
    {
        ChancedPremiumContent<T> entry;
        entry.Content = read(r);
        entry.IsGuaranteed = r.Optional<bool>("isGuaranteed", false);
        entry.Weight = r.Optional<float>("weight", 0.0f);
        return entry;
    }

    void ReadItem(const std::string& path)
    {
        auto item = engine::LoadDefinition<PremiumItemDefinition>(store_, path, [&](const DefinitionReader& r) {
            RequireKind(r, "PremiumItemDefinition");
            PremiumItemDefinition d;
            d.AssetName = engine::DefinitionId(path);
            d.ItemId = NamedEnum<Core::PremiumIds::Item>(r, "itemId", "a premium item");
            d.ItemIcon = r.Optional<std::string>("itemIcon", "");
            d.ItemName = RequiredText(r, "itemName", texts_);
            d.ItemDescription = RequiredText(r, "itemDescription", texts_);
            return d;
        });
        assets_->Items.push_back(std::make_unique<PremiumItemDefinition>(std::move(item)));
        // The key and the pointer are both taken from the stored object, since the local one has
        // been moved from. emplace keeps the first asset if an id comes up twice.
        items_.emplace(assets_->Items.back()->AssetName, assets_->Items.back().get());
    }

    // Each content list may be left out, which leaves it empty. Items must already be read, while
    // vehicles may be pulled in from here.
    void ReadStash(const std::string& path)
    {
        auto stash =
            engine::LoadDefinition<PremiumDropStashDataDefinition>(store_, path, [&](const DefinitionReader& r) {
                RequireKind(r, "PremiumDropStashDataDefinition");
                PremiumDropStashDataDefinition s;
                s.AssetName = engine::DefinitionId(path);
                // A box has two ids: this one is what saves refer to and keys the catalog's
                // look-up, while the file name keys stashes_ and is what grants and the catalog
                // file write.
                s.Id = r.Optional<std::string>("id", "");
                s.DropStashOpenedIcon = r.Optional<std::string>("dropStashOpenedIcon", "");
                s.DropStashNormalIcon = r.Optional<std::string>("dropStashNormalIcon", "");
                s.DropStashTitle = RequiredText(r, "dropStashTitle", texts_);
                if (r.Has("currencies"))
                    for (const DefinitionReader& e : r.Array("currencies"))
                        s.Currencies.push_back(ReadChanced<PremiumPurchaseCurrencyContentDefinition>(
                            e, [&](const DefinitionReader& c) { return ReadCurrency(c.Object("content")); }));
                if (r.Has("items"))
                    for (const DefinitionReader& e : r.Array("items"))
                        s.Items.push_back(ReadChanced<PremiumPurchaseItemContentDefinition>(
                            e, [&](const DefinitionReader& c) { return ReadItemContent(c.Object("content")); }));
                if (r.Has("vehicles"))
                    for (const DefinitionReader& e : r.Array("vehicles"))
                        s.Vehicles.push_back(
                            ReadChanced<const PremiumVehicleDefinition*>(e, [&](const DefinitionReader& c) {
                                return VehicleRef(DefinitionReader(c.Json().at("content"), c.File(), "content"));
                            }));
                s.RollCount = r.Optional<int32_t>("rollCount", 1);
                s.AllowDuplicateRandomWins = r.Optional<bool>("allowDuplicateRandomWins", false);
                s.EmptyWeight = r.Optional<float>("emptyWeight", 0.0f);
                return s;
            });
        assets_->Stashes.push_back(std::make_unique<PremiumDropStashDataDefinition>(std::move(stash)));
        stashes_.emplace(assets_->Stashes.back()->AssetName, assets_->Stashes.back().get());
    }

    // Runs after items and boxes are in their maps. The four lists are read without a Has test,
    // unlike those of a box, and keep the order of the file.
    void ReadGrant(const std::string& path)
    {
        auto grant = engine::LoadDefinition<PremiumGrantDefinition>(store_, path, [&](const DefinitionReader& r) {
            RequireKind(r, "PremiumGrantDefinition");
            PremiumGrantDefinition g;
            g.AssetName = engine::DefinitionId(path);
            for (const DefinitionReader& e : r.Array("dropStashes"))
                g.DropStashes.push_back(StashRef(e));
            for (const DefinitionReader& e : r.Array("items"))
                g.Items.push_back(ReadItemContent(e));
            for (const DefinitionReader& e : r.Array("currencies"))
                g.Currencies.push_back(ReadCurrency(e));
            for (const DefinitionReader& e : r.Array("vehicles"))
                g.Vehicles.push_back(VehicleRef(e));
            return g;
        });
        assets_->Grants.push_back(std::make_unique<PremiumGrantDefinition>(std::move(grant)));
        grants_.emplace(assets_->Grants.back()->AssetName, assets_->Grants.back().get());
    }

    // Serves both categories and special offers. The product is held by shared pointer because a
    // visible offer's product is the same object in its offer and in its category.
    std::shared_ptr<PremiumProductDefinition> ReadProduct(const DefinitionReader& r) const
    {
        auto product = std::make_shared<PremiumProductDefinition>();
        product->Id = r.Required<std::string>("id");
        product->Name = RequiredText(r, "name", texts_);
        product->DescriptionType = OptionalNamedEnum(r, "descriptionType", PremiumProductDescriptionType::Textual,
                                                     "a description type (Textual, StashContents or Grant)");
        product->Description = OptionalText(r, "description", texts_);
        product->StashDescriptor = OptionalStash(r, "stashDescriptor");
        product->GrantDescriptor = OptionalGrant(r, "grantDescriptor");
        product->Icon = r.Optional<std::string>("icon", "");
        if (r.Has("packages"))
            for (const DefinitionReader& p : r.Array("packages"))
                product->Packages.push_back(ReadPackage(p));
        return product;
    }

    // The currency is kept as written and compared exactly later, so "rm" would match neither RM
    // nor DI. The price read here is the designed one; PriceString, PriceAmt and PriceCurrency
    // stay at their defaults until processing fills them.
    std::shared_ptr<PremiumPackageDefinition> ReadPackage(const DefinitionReader& r) const
    {
        auto package = std::make_shared<PremiumPackageDefinition>();
        package->PackageId = r.Required<std::string>("packageId");
        package->Sticker = OptionalText(r, "sticker", texts_);
        package->Name = RequiredText(r, "name", texts_);
        package->Description = OptionalText(r, "description", texts_);
        package->Icon = r.Optional<std::string>("icon", "");
        package->PurchaseResult = OptionalGrant(r, "purchaseResult");
        const DefinitionReader price = r.Object("price");
        package->Price.Currency = price.Required<std::string>("currency");
        package->Price.CurrencyUnitPrice = price.Required<int32_t>("currencyUnitPrice");
        return package;
    }

    PremiumCategoryDefinition ReadCategory(const DefinitionReader& r) const
    {
        PremiumCategoryDefinition category;
        category.Id = r.Required<std::string>("id");
        category.Name = RequiredText(r, "name", texts_);
        if (r.Has("products"))
            for (const DefinitionReader& p : r.Array("products"))
                category.Products.push_back(ReadProduct(p));
        return category;
    }

    // The two cooldowns are in hours but the expiry is in minutes, unlike the offer's own expiry,
    // which is in hours.
    SpecialOfferHotVariantDefinition ReadHotVariant(const DefinitionReader& r) const
    {
        SpecialOfferHotVariantDefinition v;
        v.HotTrigger = NamedEnum<UI::SpecialOfferHotTriggerType>(r, "hotTrigger", "a hot trigger");
        v.IgnoreOriginalTriggers = r.Optional<bool>("ignoreOriginalTriggers", false);
        v.IgnoreColdCooldown = r.Optional<bool>("ignoreColdCooldown", false);
        v.IgnoreExclusionGroups = r.Optional<bool>("ignoreExclusionGroups", false);
        v.ColdCooldownHours = r.Optional<int32_t>("coldCooldownHours", 0);
        v.HotCooldownHours = r.Optional<int32_t>("hotCooldownHours", 0);
        v.ExpirationMinutes = r.Optional<int32_t>("expirationMinutes", 0);
        v.ExtraDiamonds = r.Optional<int32_t>("extraDiamonds", 0);
        if (v.ExtraDiamonds < 0) r.Fail("extraDiamonds", "must not be negative: a hot offer never takes diamonds");
        return v;
    }

    // Reads the whole record before deciding on the defaults, because ResetToDefaultValues at the
    // end overwrites some of the fields read above it. The fields it leaves alone, such as
    // priority, product and purchase limit, hold in either case.
    SpecialOfferDefinition ReadOffer(const DefinitionReader& r) const
    {
        SpecialOfferDefinition o;
        o.RequireAllTriggers = r.Optional<bool>("requireAllTriggers", true);
        o.MinPlayHours = r.Optional<float>("minPlayHours", 0.0f);
        o.MinRealHours = r.Optional<float>("minRealHours", 0.0f);
        o.MinBreakTime = r.Optional<float>("minBreakTime", 0.0f);
        o.MinLTV = r.Optional<uint32_t>("minLTV", 0u);
        o.MaxLTV = r.Optional<uint32_t>("maxLTV", 100000000u);
        o.GameUnlock = OptionalNamedEnum(r, "gameUnlock", Core::ProgressUnlockType::GameStarted, "an unlock flag");
        o.ServerOfferFlag = r.Optional<std::string>("serverOfferFlag", "");
        o.Id = r.Optional<std::string>("id", "");
        // Required because it names the category that hosts the offer; whether that category
        // exists is not checked here.
        o.CategoryParent = r.Required<std::string>("categoryParent");
        o.MoveToFront = r.Optional<bool>("moveToFront", false);
        o.ExclusionGroup = OptionalNamedEnum(r, "exclusionGroup", Core::SpecialOfferGroup::Ungrouped, "an offer group");
        o.Priority = r.Optional<int32_t>("priority", 0);
        // Left out, both fall back to 876000 hours, which in effect means no expiry and no second
        // showing.
        o.ExpirationHours = r.Optional<float>("expirationHours", SpecialOfferDefinition::NeverHours);
        o.CooldownHours = r.Optional<float>("cooldownHours", SpecialOfferDefinition::NeverHours);
        o.PromoImage = r.Optional<std::string>("promoImage", "");
        o.StickerText = OptionalText(r, "stickerText", texts_);
        o.StickerParam = r.Optional<float>("stickerParam", 0.0f);
        o.ShowcaseWindowType = OptionalNamedEnum(r, "showcaseWindowType", Core::SpecialOfferWindowVariant::StarterPack,
                                                 "a showcase window");
        o.NotificationImage = r.Optional<std::string>("notificationImage", "");
        o.NotificationType =
            OptionalNamedEnum(r, "notificationType", Core::NotificationVariant::Regular, "a notification look");
        if (r.Has("product") && !r.Json().at("product").is_null()) o.Product = ReadProduct(r.Object("product"));
        // The flash sale's window counts the diamonds of the offer's first package: without them it cannot show it.
        if (o.ShowcaseWindowType == Core::SpecialOfferWindowVariant::FlashSale && o.Product &&
            !o.Product->Packages.empty()) {
            // An offer with no packages does not reach this test. One whose first package has no
            // currency entry fails, even if a later package has one.
            const std::shared_ptr<PremiumPackageDefinition>& first = o.Product->Packages.front();
            if (!first || !first->PurchaseResult || first->PurchaseResult->Currencies.empty())
                r.Fail("showcaseWindowType", "is FlashSale, whose window shows the currency the offer's first "
                                             "package grants, but that package grants none");
        }
        // A variant with an error fails the load even in a record whose variants are cleared again
        // by the reset below.
        if (r.Has("hotVariants"))
            for (const DefinitionReader& v : r.Array("hotVariants"))
                o.HotVariants.push_back(ReadHotVariant(v));
        o.LimitPurchases = r.Optional<bool>("limitPurchases", false);
        // A stored limit counts just while limiting is switched on: purchaseLimit 3 with
        // limitPurchases false gives 0.
        o.PurchaseLimit = o.LimitPurchases ? r.Optional<int32_t>("purchaseLimit", 0) : 0;
        // A record saved before its defaults were set gets them now, over what it stored.
        if (!r.Optional<bool>("defaultValuesInitialized", false)) o.ResetToDefaultValues();
        return o;
    }

    // Held by reference, so the store and the texts must outlive the reader.
    const engine::AssetStore& store_;
    const engine::Localization& texts_;
    // Owns the assets; the four maps below hold plain pointers into it, keyed by file name.
    std::shared_ptr<PremiumCatalogAssets> assets_;
    std::map<std::string, const PremiumItemDefinition*, std::less<>> items_;
    std::map<std::string, const PremiumDropStashDataDefinition*, std::less<>> stashes_;
    std::map<std::string, const PremiumGrantDefinition*, std::less<>> grants_;
    std::map<std::string, const PremiumVehicleDefinition*, std::less<>> vehicles_;
};

} // namespace

// The reader and its maps end with this call; the assets live on through the catalog's share. The
// result has passed the reading checks but not the validator.
PremiumCatalogDefinition PremiumCatalogLoader::Load(const engine::AssetStore& store, const engine::Localization& texts)
{
    AssetReader reader(store, texts);
    reader.ReadAll();
    return reader.ReadCatalog();
}

// Throws one DefinitionError that lists every error the validator holds, so that they can be
// mended together.
PremiumCatalogDefinition PremiumCatalogLoader::LoadValidated(const engine::AssetStore& store,
                                                             const engine::Localization& texts)
{
    PremiumCatalogDefinition catalog = Load(store, texts);
    PremiumValidator validator;
    ValidateCatalog(catalog, validator);
    // Comes before the test, so the results are also printed for a catalog that passes.
    validator.PrintResultsToDebugConsole(std::string(CatalogPath));
    if (!validator.IsValid()) {
        std::string problem = "the premium catalog has " + std::to_string(validator.Errors().size()) + " error(s):";
        for (const std::string& error : validator.Errors())
            problem += "\n  " + error;
        throw engine::DefinitionError(std::string(CatalogPath), {}, problem);
    }
    // The package count comes from the look-up, so it includes the offers' packages and counts a
    // repeated id once.
    kLog.Information("Loaded the premium catalog {CatalogId}: {Categories} categories, {Specials} special offers, "
                     "{Packages} packages.",
                     catalog.Id, static_cast<int64_t>(catalog.Categories.size()),
                     static_cast<int64_t>(catalog.Specials.size()), static_cast<int64_t>(catalog.PackageMap().size()));
    return catalog;
}

} // namespace QMX::Premium
