/*
 * Puts products and inline icons on screen as text, to be checked by eye. The installer binds the
 * production definitions and offers them as the product source; DebugProductsSpawner makes one row
 * for each product, and InlineTextDebugScene writes each icon tag into three columns of different
 * font size. Both components build their rows once, in Start, so a later change to the products or
 * tags does not show.
 */
#include "devtools/testscenes/ProductListing.hpp"

#include <memory>

#include "core/shared/Errors.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"

namespace QMX::DevTools {

void ProductListingSceneInstaller::Install(engine::Container& container)
{
    // NonLazy has the definitions built with the container and not at the first request, so a
    // problem in their data shows at start-up.
    container
        .BindSingle<MapObjects::ProductionDefinitions>([](engine::Resolver& r) {
            return std::make_unique<MapObjects::ProductionDefinitions>(r.Get<engine::AssetStore>(),
                                                                       r.Get<engine::Localization>());
        })
        .NonLazy();
    // Lets consumers ask for the interface without knowing the concrete type bound above.
    container.BindSingle<Economy::IProductDefinitionSource, MapObjects::ProductionDefinitions>();
}

void DebugProductsSpawner::Start()
{
    for (const Economy::IProductDefinition* product : products_.Products()) {
        engine::UiBuilder row = engine::UiBuilder(Object()).Child(product->ProductId());
        row.Horizontal(10, {}, engine::TextAnchor::MiddleLeft, false, false)
            .Fit(engine::ContentSizeFitter::FitMode::PreferredSize, engine::ContentSizeFitter::FitMode::PreferredSize);
        // The chain passed is 0 for each product and only the tier varies, so products of one tier
        // ask for the same icon and the id beside it tells them apart.
        row.Child("Name").LayoutSize(420, 44).Label(Economy::Product::GetProductInTextIcon(0, product->Tier()) + " " +
                                                        product->ProductId(),
                                                    32, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    }
}

// The currencies come first, then the two named sprites, then eight tags for each of the chains 0
// to 5: 48 product tags in all.
std::vector<std::string> InlineTextDebugScene::IconTags()
{
    std::vector<std::string> tags;
    for (const Economy::CurrencyDescriptor& currency : Economy::CurrencyDescriptors::Index)
        tags.push_back(Economy::CurrencyPresentation::GetInTextIconForCurrency(currency.Type));
    for (const char* sprite : {"star", "experience"})
        tags.push_back(std::string("<sprite name=\"") + sprite + "\">");
    for (int chain = 0; chain <= 5; ++chain) {
        tags.push_back(Economy::Product::GetProductInTextIcon(chain, 20));
        for (int tier = 0; tier <= 6; ++tier)
            tags.push_back(Economy::Product::GetProductInTextIcon(chain, tier));
    }
    return tags;
}

float InlineTextDebugScene::FontSize(TextSize size)
{
    switch (size) {
    case TextSize::Small:
        return 40;
    case TextSize::Medium:
        return 50;
    case TextSize::High:
        return 60;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. A new
    // size needs a case both here and in SizeName.
    throw Core::ArgumentOutOfRangeError("size");
}

const char* InlineTextDebugScene::SizeName(TextSize size)
{
    switch (size) {
    case TextSize::Small:
        return "Small";
    case TextSize::Medium:
        return "Medium";
    case TextSize::High:
        return "High";
    }
    throw Core::ArgumentOutOfRangeError("size");
}

void InlineTextDebugScene::Start()
{
    const std::pair<engine::SceneObject*, TextSize> columns[] = {
        {&leftColumn_, TextSize::Small}, {&midColumn_, TextSize::Medium}, {&rightColumn_, TextSize::High}};
    // With the tags in the outer loop, the three columns list them in the same order, so an icon
    // can be compared across sizes.
    for (const std::string& tag : IconTags())
        for (const auto& [column, size] : columns) {
            const float fontSize = FontSize(size);
            engine::UiBuilder label = engine::UiBuilder(*column).Child(tag + "_" + SizeName(size));
            // The text has a line break, so the row's height leaves room for two lines: 96 for
            // size 40, 120 for 50 and 144 for 60.
            label.LayoutSize(-1, fontSize * 2.4f)
                .Label("Lorem ipsum " + tag + " dolor \n sit amet " + tag + ", consectetur adipiscing elit", fontSize,
                       engine::Color::White(), engine::TextAnchor::MiddleLeft);
            label.Object().Transform().SetLocalScale({1, 1, 1});
            if (auto* text = label.Get<engine::Text>()) {
                // The labels are only looked at, so they should not catch the pointer.
                text->RaycastTarget = false;
                // Without rich text the sprite tags would appear as plain characters instead of
                // icons.
                text->SetRichText(true);
            }
        }
}

} // namespace QMX::DevTools
