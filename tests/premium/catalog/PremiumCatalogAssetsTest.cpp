// The designers' premium catalog as committed: it loads and validates, every text a player reads is there with its
// tags resolved, every package has its picture and price, and the look-ups find what the shop and saves ask for.

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "premium/catalog/PremiumCatalogDropStashes.hpp"
#include "premium/catalog/PremiumCatalogLoader.hpp"
#include "premium/catalog/PremiumStringFormatter.hpp"
#include "premium/catalog/PremiumValidator.hpp"

namespace {

using namespace QMX::Premium;

// Assets is declared before Texts and so is built first; the constructor body then reads the texts
// out of it.
struct Committed
{
    engine::AssetStore Assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization Texts;
    Committed() { Texts.LoadFromAssets(Assets); }
};

// The local static is built on the first call and then shared by the tests, so the asset folder is
// read for texts once per run.
Committed& Shipped()
{
    static Committed committed;
    return committed;
}

// Loaded once without validation, so a faulty catalog still reaches the tests, which can then name
// what is wrong. It is const because the tests share it; one that needs to edit takes a copy.
const PremiumCatalogDefinition& Catalog()
{
    static const PremiumCatalogDefinition catalog = PremiumCatalogLoader::Load(Shipped().Assets, Shipped().Texts);
    return catalog;
}

/// Every product of the catalog: the categories', then the special offers'.
std::vector<const PremiumProductDefinition*> AllProducts()
{
    // Raw pointers are enough here, since the static catalog owns the products until the program
    // ends.
    std::vector<const PremiumProductDefinition*> products;
    for (const auto& category : Catalog().Categories)
        for (const auto& product : category.Products)
            products.push_back(product.get());
    for (const auto& offer : Catalog().Specials)
        products.push_back(offer.Product.get());
    return products;
}

TEST(PremiumCatalogAssets, TheCommittedCatalogValidatesWithoutAnErrorOrWarning)
{
    // Errors and warnings are added as separate failures, so one run lists all the problems a
    // designer has to mend rather than only the first.
    PremiumValidator validator;
    ValidateCatalog(Catalog(), validator);
    for (const std::string& error : validator.Errors())
        ADD_FAILURE() << error;
    for (const std::string& warning : validator.Warnings())
        ADD_FAILURE() << "warning: " << warning;
    // The sink starts after Catalog() has done its own load, so the count below covers just the
    // validated load on the next line.
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    EXPECT_NO_THROW(PremiumCatalogLoader::LoadValidated(Shipped().Assets, Shipped().Texts));
    EXPECT_EQ(log->Count(), 0u) << "loading logs nothing worse than information";
}

// A shop a player recognises: diamonds for real money, currencies, the eight items, vehicles, reward boxes and the
// offers, each package with an English name, a description, an emoji and a price.
TEST(PremiumCatalogAssets, EveryPackageHasItsTextsPictureAndPrice)
{
    std::set<std::string> categories;
    // Drops the catalog id and the separator after it: in a catalog "shop", the category "shop.a"
    // becomes "a". The comparison therefore does not depend on the id the catalog was committed
    // under.
    for (const auto& category : Catalog().Categories)
        categories.insert(category.Id.substr(Catalog().Id.size() + 1));
    EXPECT_EQ(categories,
              (std::set<std::string>{"diamonds", "currencies", "boosters", "vehicles", "boxes", "special"}));

    // A set, because the same item may be sold in several packages and durations but must count
    // once towards the eight.
    std::set<QMX::Core::PremiumIds::Item> itemsSold;
    size_t realMoney = 0;
    for (const PremiumProductDefinition* product : AllProducts()) {
        SCOPED_TRACE(product->Id);
        EXPECT_TRUE(IsEmojiIcon(product->Icon));
        EXPECT_FALSE(product->Name.IsEmpty());
        for (const auto& package : product->Packages) {
            SCOPED_TRACE(package->PackageId);
            EXPECT_TRUE(IsEmojiIcon(package->Icon));
            EXPECT_FALSE(package->Name.IsEmpty());
            EXPECT_FALSE(package->Description.IsEmpty());
            EXPECT_TRUE(package->Price.UsesRealMoney() || package->Price.UsesVirtualCurrency());
            EXPECT_GT(package->Price.CurrencyUnitPrice, 0);
            // Stops the test here on a missing grant, because the loop below dereferences it.
            ASSERT_NE(package->PurchaseResult, nullptr);
            for (const auto& item : package->PurchaseResult->Items)
                itemsSold.insert(item.ItemDefinition->ItemId);
            // A real-money package is bought under its own id, so renaming the package also
            // changes the id the app store is asked for.
            if (package->IsRealMoneyPurchase()) {
                ++realMoney;
                EXPECT_EQ(package->RealMoneyPurchasePlatformId(), package->PackageId) << "the app store's id";
            }
        }
    }
    EXPECT_EQ(itemsSold.size(), 8u) << "every premium item is on sale";
    EXPECT_GE(realMoney, 5u);
    EXPECT_GE(Catalog().Specials.size(), 6u);
}

// Every shop text as the runtime model shows it: translated, then its caret tags resolved with the grant it
// describes; nothing of a tag, an error marker or a missing text may reach the player.
TEST(PremiumCatalogAssets, EveryShopTextResolvesItsTags)
{
    const engine::Localization& texts = Shipped().Texts;
    size_t checked = 0;
    const auto check = [&](const LocalizedText& text, const PremiumGrantDefinition* grant, const std::string& where) {
        // An empty reference means the text is optional and unset, such as a package without a
        // sticker; it is not counted as checked.
        if (text.IsEmpty()) return;
        SCOPED_TRACE(where + " " + text.TableName() + "/" + text.Key());
        // Inside the lambda a failed ASSERT leaves only the lambda, so the remaining texts are
        // still examined.
        ASSERT_TRUE(texts.Exists(text.TableName(), text.Key()));
        // The two modes put different icons in place of the same tag, so a currency can have its
        // icon in one and lack it in the other.
        for (auto mode : {PremiumStringFormatter::Mode::Emoji, PremiumStringFormatter::Mode::SpriteTags}) {
            const std::string shown = PremiumStringFormatter::Format(text.GetLocalizedString(texts), mode, grant);
            EXPECT_EQ(shown.find('^'), std::string::npos) << shown;
            EXPECT_EQ(shown.find("<ERROR>"), std::string::npos) << shown;
            EXPECT_EQ(shown.find("<MISSING ICON>"), std::string::npos) << shown;
            EXPECT_FALSE(shown.empty());
        }
        ++checked;
    };
    for (const PremiumProductDefinition* product : AllProducts()) {
        // A product with one package can describe that package's grant in its own text. With
        // several packages there is no single grant to describe, so a tag that needs one stays
        // unresolved and its caret fails the check.
        const PremiumGrantDefinition* grant =
            product->Packages.size() == 1 ? product->Packages.front()->PurchaseResult : nullptr;
        check(product->Name, grant, product->Id);
        check(product->Description, grant, product->Id);
        for (const auto& package : product->Packages) {
            check(package->Name, package->PurchaseResult, package->PackageId);
            check(package->Description, package->PurchaseResult, package->PackageId);
            check(package->Sticker, package->PurchaseResult, package->PackageId);
        }
    }
    // Categories, boxes and items are described without a grant, so their texts may use icon tags
    // but not tags for counts, lists or durations.
    for (const auto& category : Catalog().Categories)
        check(category.Name, nullptr, category.Id);
    for (const auto& stash : Catalog().Assets()->Stashes)
        check(stash->DropStashTitle, nullptr, stash->Id);
    for (const auto& item : Catalog().Assets()->Items) {
        check(item->ItemName, nullptr, item->AssetName);
        check(item->ItemDescription, nullptr, item->AssetName);
    }
    // Guards against a pass in which nearly all references were empty and nothing was really
    // compared.
    EXPECT_GT(checked, 100u);

    // The diamond packs name their amount through the count tag.
    const auto& diamonds = *Catalog().Categories.front().Products.front();
    // This relies on the committed order: the first category's first product must be the diamonds,
    // with the 80 pack in front. Reordering the catalog breaks this check even when the texts are
    // right.
    const auto& pack = *diamonds.Packages.front();
    EXPECT_EQ(PremiumStringFormatter::Format(pack.Name.GetLocalizedString(texts), PremiumStringFormatter::Mode::Emoji,
                                             pack.PurchaseResult),
              "80 💎");
}

TEST(PremiumCatalogAssets, TheLookUpsFindEveryPackageAndEveryKnownBox)
{
    const PremiumCatalogDefinition& catalog = Catalog();
    size_t packages = 0;
    for (const PremiumProductDefinition* product : AllProducts())
        for (const auto& package : product->Packages) {
            ++packages;
            // Compares addresses, so a second package with the same id fails here: the look-up can
            // return only one of the two.
            EXPECT_EQ(catalog.FindPackage(package->PackageId), package.get());
        }
    // The map holds one entry per id. Ten packages with one repeated id would give a map of nine,
    // so equal sizes mean the ids are unique.
    EXPECT_EQ(catalog.PackageMap().size(), packages) << "no package id is used twice";
    // Known boxes are checked from their own list, which can include boxes that no product offers
    // any more but that a save may still name.
    for (const PremiumDropStashDataDefinition* stash : catalog.KnownStashes)
        EXPECT_EQ(catalog.FindDropStash(stash->Id), stash);
    EXPECT_NE(catalog.FindDropStash("premium.surprise_box"), nullptr);
    EXPECT_EQ(catalog.FindDropStash("Premium.Surprise_Box"), nullptr) << "keys compare exactly";
    // Equal sizes mean the catalog knows as many grants as its shared assets hold, so none was
    // dropped while loading.
    EXPECT_EQ(catalog.KnownGrants.size(), catalog.Assets()->Grants.size());

    // The economy's box queue resolves saved premium boxes through the same look-up.
    const PremiumCatalogDropStashes boxes(catalog);
    const auto* surprise = boxes.FindDropStash("premium.surprise_box");
    // The lines below dereference the result, so a missing box must end the test here.
    ASSERT_NE(surprise, nullptr);
    EXPECT_EQ(surprise->DropStashNormalIcon, "🎁");
    EXPECT_EQ(surprise->DropStashTitle.Translate(&Shipped().Texts), "Surprise Box");
    EXPECT_EQ(boxes.FindDropStash("premium.no_such_box"), nullptr);
}

TEST(PremiumCatalogAssets, AWorkingCopyChangesNothingOfTheOriginal)
{
    // Products and packages must be copied deeply. The categories hold shared pointers, so a plain
    // member copy would leave both catalogs pointing at the same products.
    PremiumCatalogDefinition copy(Catalog());
    ASSERT_FALSE(copy.Categories.front().Products.empty());
    // Emptied through the product pointer before the list itself is cleared: if the product were
    // shared, the original would lose its packages too, which the check after the edits would
    // show.
    copy.Categories.front().Products.front()->Packages.clear();
    copy.Categories.front().Products.clear();
    EXPECT_FALSE(Catalog().Categories.front().Products.front()->Packages.empty());
    EXPECT_EQ(copy.PackageMap().size(), Catalog().PackageMap().size()) << "dropped packages stay in the look-up";
    // The same id leads to a different object in each catalog, so the copy's look-up was rebuilt
    // on its own packages and does not point back into the original.
    EXPECT_NE(copy.FindPackage("qmx_diamonds_80"), Catalog().FindPackage("qmx_diamonds_80"));
    EXPECT_EQ(copy.Assets(), Catalog().Assets()) << "grants, items and boxes are shared";
}

} // namespace
