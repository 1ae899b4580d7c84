/*
 * Draws sprites from the project's own assets and from small faulty folders, then inspects the
 * pixels or the error. Real assets come through the shared store in Assets, and ExpectPicture
 * judges whether a result looks like a drawn picture. Failed loads must throw a DefinitionError
 * that names its source. Several tests walk the definitions instead of a fixed list, so a new
 * currency or product is checked without touching the test.
 */
#include "ui/widgets/SpriteAssets.hpp"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/dropstashes/DropStashData.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/ui/text/SpriteSheets.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "support/TestFolder.hpp"

using namespace QMX::UI;

namespace {

// Opens the store on the first call and hands the same one to later callers; being const, it
// cannot carry changes from one test to another.
const engine::AssetStore& Assets()
{
    static const engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    return assets;
}

/// A real picture: a fair share of visible pixels, and for emoji more than one colour.
void ExpectPicture(const engine::Sprite& sprite, bool white, const std::string& what)
{
    // A fatal failure here leaves this helper but not the test that called it, so a caller looping
    // over pictures goes on with the next one.
    ASSERT_TRUE(sprite.Image) << what;
    const auto& px = sprite.Image->Pixels();
    size_t visible = 0;
    std::set<std::uint32_t> colours;
    // Pixels are four bytes with alpha last. The bound on i + 3 keeps an incomplete last pixel
    // from being read and skips an empty image, which then fails below because 0 is not greater
    // than 0.
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i + 3] > 128) {
            ++visible;
            // Drops the low four bits of a channel so that slight shading does not count as a new
            // colour: (255, 128, 0) becomes 15, 8, 0, packed as 0xF80.
            colours.insert((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | px[i + 2] >> 4);
        }
    const size_t total = px.size() / 4;
    EXPECT_GT(visible, total / 10) << what;
    if (white)
        EXPECT_EQ(colours.size(), 1u) << what;
    else
        EXPECT_GT(colours.size(), 3u) << what;
}

TEST(SpriteAssets, ShapesCoverWhatTheirOutlinesEncloseAndBlendTheirEdges)
{
    // {shape, size, x, y, alpha}: inside, outside, a notch between two points of the star, and half-covered
    // pixels on an edge; the plus's two bars overlap in the middle without counting twice.
    struct Case
    {
        const char* Name;
        int Size, X, Y, Alpha;
    };
    const Case cases[] = {
        {"plus", 32, 16, 16, 255}, {"plus", 32, 1, 1, 0},    {"plus", 32, 16, 4, 255}, {"plus", 32, 4, 16, 255},
        {"star", 64, 32, 34, 255}, {"star", 64, 2, 62, 0},   {"star", 64, 32, 60, 0},  {"tab", 16, 0, 0, 255},
        {"tabcorner", 64, 0, 0, 0}, {"tabcorner", 64, 63, 0, 255},
    };
    for (const Case& c : cases) {
        const std::optional<engine::Sprite> shape = SpriteAssets::Shape(c.Name, c.Size);
        ASSERT_TRUE(shape && shape->Image) << c.Name;
        const auto& px = shape->Image->Pixels();
        ASSERT_EQ(px.size(), static_cast<size_t>(c.Size * c.Size) * 4) << c.Name;
        // Alpha of pixel (X, Y) in an image stored row by row: (16, 4) at size 32 is byte (4 * 32
        // + 16) * 4 + 3 = 579.
        EXPECT_EQ(px[(static_cast<size_t>(c.Y) * c.Size + c.X) * 4 + 3], c.Alpha) << c.Name << " at " << c.X << ","
                                                                                 << c.Y;
    }
    // The upright bar's top at 0.08 of 30 pixels crosses pixel row 2: half its samples are covered.
    const auto& plus = SpriteAssets::Shape("plus", 30)->Image->Pixels();
    const int edge = plus[(static_cast<size_t>(2) * 30 + 15) * 4 + 3];
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    // An unknown shape gives an empty optional, whereas Load throws when there is no picture for a
    // path.
    EXPECT_EQ(SpriteAssets::Shape("nothing"), std::nullopt);
}

TEST(SpriteAssets, TheInTextIconsAreRealPictures)
{
    engine::FontLibrary fonts;
    engine::SpriteSheetLibrary sheets;
    SpriteAssets::LoadTextIcons(Assets(), fonts, sheets);
    engine::SpriteSheet* sheet = sheets.Find("TextIcons");
    ASSERT_TRUE(sheet);
    for (const char* name : {"coin", "bp", "land", "certificate", "premium", "adticket", "experience"}) {
        const engine::Sprite* s = sheet->Find(name);
        ASSERT_TRUE(s) << name;
        ExpectPicture(*s, false, name);
    }
    // Tinted by their tags: white shapes.
    for (const char* name : {"star", "uparrow"})
        ExpectPicture(*sheet->Find(name), true, name);
    ExpectPicture(SpriteAssets::Load(Assets(), fonts, "Sprites/Graphics/Icons/plus"), true, "plus");
    ExpectPicture(SpriteAssets::Load(Assets(), fonts, "Sprites/Graphics/Icons/arrow"), true, "arrow");
    EXPECT_THROW(SpriteAssets::Load(Assets(), fonts, "Sprites/Graphics/Icons/none"), engine::DefinitionError);
}

TEST(SpriteAssets, TheCurrenciesInTextIconsAreTheirDefinitionsIcons)
{
    engine::FontLibrary fonts;
    engine::SpriteSheetLibrary sheets;
    SpriteAssets::LoadTextIcons(Assets(), fonts, sheets);
    const QMX::Economy::CurrencyDefinitions currencies(Assets());
    for (const QMX::Economy::CurrencyDescriptor& currency : QMX::Economy::CurrencyDescriptors::Index) {
        const std::string name(currency.SpriteName);
        const engine::Sprite* inText = sheets.Find("TextIcons")->Find(name);
        ASSERT_TRUE(inText) << name;
        const auto icon =
            SpriteAssets::Emoji(fonts, QMX::Economy::CurrencyPresentation::GetCurrencyIcon(currency.Type, currencies));
        ASSERT_TRUE(icon) << name;
        // Exact equality can be asked for because the two pictures are drawn with the same font
        // library. A different emoji written into the sheet by hand would show up here.
        EXPECT_EQ(inText->Image->Pixels(), icon->Image->Pixels()) << name << " is drawn from its definition";
    }
}

TEST(SpriteAssets, ACurrencyWithoutAnIconStopsTheInTextIcons)
{
    qmxtest::TestFolder folder;
    folder.Write("Sprites/Sheets/TextIcons.json", R"({"Sprites": [{"Name": "experience", "Emoji": "⭐"}]})");
    folder.Write("Definitions/Currencies/Money.json", R"({"Scope": 0, "Type": 0, "CurrencyIcon": ""})");
    const engine::AssetStore broken{folder.Path()};
    engine::FontLibrary fonts;
    engine::SpriteSheetLibrary sheets;
    // A try block instead of EXPECT_THROW, because the message is checked too: it must lead to the
    // definitions folder and name the sprite that lacks its picture.
    try {
        SpriteAssets::LoadTextIcons(broken, fonts, sheets);
        ADD_FAILURE() << "a currency without a picture loaded";
    } catch (const engine::DefinitionError& e) {
        EXPECT_NE(std::string(e.what()).find("Definitions/Currencies"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("coin"), std::string::npos) << e.what();
    }
}

TEST(SpriteAssets, EveryBoxHasItsClosedAndOpenedPicture)
{
    using QMX::Economy::DropStashKinds;
    using QMX::Economy::IconVariant;
    engine::FontLibrary fonts;
    // Takes the box types as consecutive numbers from 0 up to and including MajorTaskRewardBox, so
    // a type added after that one is not covered until the bound moves.
    for (int t = 0; t <= static_cast<int>(QMX::Core::DropStashType::MajorTaskRewardBox); ++t) {
        const auto type = static_cast<QMX::Core::DropStashType>(t);
        for (IconVariant variant : {IconVariant::Closed, IconVariant::Open}) {
            const std::string path = "Sprites/" + DropStashKinds::GetStashIconFromType(type, variant);
            ExpectPicture(SpriteAssets::Load(Assets(), fonts, path), false, path);
        }
    }
}

TEST(SpriteAssets, ABrokenPictureFileNamesItself)
{
    qmxtest::TestFolder folder;
    folder.Write("Icons/box.png", "not a picture");
    const engine::AssetStore broken{folder.Path()};
    engine::FontLibrary fonts;
    try {
        // The path is given without an extension, yet the error must show the actual file,
        // box.png.
        SpriteAssets::Load(broken, fonts, "Icons/box");
        ADD_FAILURE() << "a broken picture loaded";
    } catch (const engine::DefinitionError& e) {
        EXPECT_NE(std::string(e.what()).find("Icons/box.png"), std::string::npos) << e.what();
    }
}

TEST(SpriteAssets, EverySharedSpriteDrawsAPicture)
{
    engine::FontLibrary fonts;
    int count = 0;
    for (const auto& path : Assets().List("Definitions/SharedSprites", true, ".json")) {
        // A file that is not valid JSON, or has no Emoji entry, throws here and so fails the test
        // as well.
        const auto doc = nlohmann::json::parse(Assets().ReadText(path));
        const auto sprite = SpriteAssets::Emoji(fonts, doc.at("Emoji").get<std::string>());
        ASSERT_TRUE(sprite) << path;
        ExpectPicture(*sprite, false, path);
        ++count;
    }
    // Exact totals: a shared sprite or colour added or removed on purpose needs its number changed
    // here.
    EXPECT_EQ(count, 43);
    EXPECT_EQ(Assets().List("Definitions/SharedColors", true, ".json").size(), 33u);
}

TEST(SpriteAssets, ProductSheetsAreBuiltFromTheDefinitions)
{
    engine::Localization texts;
    // Loaded before the definitions are built, since their constructor is handed these texts.
    texts.LoadFromAssets(Assets());
    QMX::MapObjects::ProductionDefinitions definitions(Assets(), texts);
    engine::FontLibrary fonts;
    engine::SpriteSheetLibrary sheets;
    EXPECT_GT(SpriteAssets::BuildProductSheets(definitions, fonts, sheets), 10);
    engine::SpriteSheet* macro = sheets.Find("MacroProducts");
    ASSERT_TRUE(macro);
    // Two naming schemes have to match the builder. The macro sheet is searched by product id,
    // while a chain's own sheet is named after the chain's tier and searched by the product's
    // tier, as in product-1 for tier 1.
    for (const auto* chain : definitions.ProductionChains()) {
        ASSERT_TRUE(chain->FinalProduct());
        const engine::Sprite* s = macro->Find(chain->FinalProduct()->ProductId());
        ASSERT_TRUE(s) << chain->FinalProduct()->ProductId();
        ExpectPicture(*s, false, chain->FinalProduct()->ProductId());
        engine::SpriteSheet* sheet = sheets.Find("ProductionChain" + std::to_string(chain->ChainTier()));
        ASSERT_TRUE(sheet);
        for (const auto* product : chain->ProductsInChain())
            EXPECT_TRUE(sheet->Find("product-" + std::to_string(product->Tier()))) << product->ProductId();
    }
}

} // namespace
