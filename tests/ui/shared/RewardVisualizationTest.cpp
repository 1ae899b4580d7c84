// The reward tile as a player sees it appear: its picture, amount and name in the rarity's colour, the
// rarity's effects, the bonus label, and the picture flying in from a point or simply showing.

#include "ui/shared/RewardVisualizationUI.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/products/RaritySystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/tooltips/TooltipSystem.hpp"

namespace QMX::UI {
namespace {

using Core::Rarity;

/// A reward that only shows itself.
class ShownReward final : public Economy::IGameReward
{
public:
    ShownReward(std::string icon, float amount, Core::Rarity rarity)
        : icon_(std::move(icon)), amount_(amount), rarity_(rarity)
    {}
    const std::string& Id() const override { return id_; }
    float Amount() const override { return amount_; }
    std::string RewardIcon() const override { return icon_; }
    std::string DisplayValue() const override { return FormatAmountLabel(amount_); }
    std::string DisplayShortName() const override { return "Coins"; }
    std::string Description() const override { return "Money for the region."; }
    void ApplyReward() override {}
    Core::Rarity Rarity() const override { return rarity_; }
    void SetRarityValue(Core::Rarity rarity) override { rarity_ = rarity; }
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override { return {}; }

private:
    std::string id_ = "reward";
    std::string icon_;
    float amount_;
    Core::Rarity rarity_;
};

// Fixture for reward tiles, with assets and translations loaded from the source tree. The members
// depend on their order: the shared resources are built from the asset store, so the store has to
// be declared first.
struct RewardTileTest : test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    Core::SharedResources shared{assets};
    engine::SceneObject* host = nullptr;

    RewardTileTest()
    {
        texts.LoadFromAssets(assets);
        // The translator keeps this database beyond the single test, as a static setting, so the
        // destructor has to take it back before the member dies.
        Translator::SetStringDatabase(&texts);
        host = &engine::UiBuilder(*canvasObject).Child("Host").Stretch().Object();
    }
    ~RewardTileTest() override
    {
        // Tiles hold pointers to the assets and shared resources, and members of this struct are
        // destroyed before the base class. Unloading the scenes here takes the tiles down while
        // everything they point to still exists.
        scenes.UnloadAll();
        Translator::SetStringDatabase(nullptr);
    }
    // Makes a tile with an amount of 1250 and steps once, so callers see it settled but not yet
    // animated. PlayAnimation is left to the test.
    RewardVisualizationUI& Tile(Rarity rarity, std::string icon = "🪙")
    {
        auto& tile = RewardVisualizationUI::Create(*host, RewardTileServices{&tweens, nullptr, &assets, &shared});
        tile.Initialize(std::make_shared<ShownReward>(std::move(icon), 1250, rarity), true, true);
        Step();
        return tile;
    }
    // A null pointer counts as off, so an effect that was never created and one that is switched
    // off read the same.
    static bool On(engine::SceneObject* o) { return o && o->ActiveSelf(); }
};

TEST_F(RewardTileTest, EachRarityShowsItsEffectsLabelAndKick)
{
    struct Case
    {
        Rarity rarity;
        bool sparkles, rays, burst, bonus, kick;
    } const cases[] = {
        {Rarity::Common, false, false, false, false, false},
        {Rarity::Rare, true, false, true, false, true},
        {Rarity::Epic, false, true, true, false, true},
        {Rarity::Bonus, false, false, false, true, false},
    };
    // The tiles are checked twice per row: standing still, where the burst must be off for all
    // four rarities, and after the flight, where burst and kick follow the table.
    for (const auto& c : cases) {
        RewardVisualizationUI& tile = Tile(c.rarity);
        const engine::Color colour = shared.GetSharedColor(Economy::RaritySystem::GetRarityColorKey(c.rarity)).Color();
        EXPECT_FLOAT_EQ(tile.amountLabel->GetColor().r, colour.r) << static_cast<int>(c.rarity);
        EXPECT_FLOAT_EQ(tile.pedestalGlow->GetColor().g, colour.g);
        EXPECT_EQ(tile.amountLabel->GetText(), tile.Reward()->DisplayValue() + "\n<size=60%>Coins</size>");
        EXPECT_EQ(On(&tile.bonusLabel->Object()), c.bonus);
        EXPECT_EQ(On(tile.rarityEffects->sparklyStars), c.sparkles) << "before the flight";
        EXPECT_EQ(On(tile.rarityEffects->rotatingRays), c.rays);
        EXPECT_FALSE(On(tile.rarityEffects->starBurst)) << "the burst waits for the landing";
        tile.PlayAnimation(engine::Vec3{100, 100, 0}, 0.2f);
        // With a delay of 0.2 s this leaves half a second for the flight. The wait has to end
        // after the landing but before the kick is over, since IsTweening reports a tween only
        // while it runs.
        Seconds(0.7);
        EXPECT_EQ(On(tile.rarityEffects->starBurst), c.burst) << static_cast<int>(c.rarity);
        EXPECT_EQ(tweens.IsTweening("RewardVisualization.LabelSingleKick"), c.kick) << static_cast<int>(c.rarity);
        // Tweens are looked up by name and not by tile, so a kick left over from the Epic row
        // would count against Bonus, which expects none. Removing the tile and stepping clears the
        // way for the next row.
        tile.Object().Destroy();
        Step();
    }
}

TEST_F(RewardTileTest, WithoutAnOriginThePictureShowsAtOnceAndOnlyTheLabelFadesIn)
{
    RewardVisualizationUI& tile = Tile(Rarity::Common);
    // Read before the animation starts, as the hover below is measured from this resting position.
    const engine::Vec2 rest = tile.iconAnimation->rewardImage->AnchoredPosition();
    tile.PlayAnimation(std::nullopt, 0.5f);
    // After a single step the 0.5 s delay is far from over, so the picture at full alpha and the
    // label at zero show that the delay holds back the label alone.
    Step();
    EXPECT_TRUE(tile.RewardImageNode().ActiveSelf());
    EXPECT_FLOAT_EQ(tile.rewardEmoji->GetColor().a, 1);
    EXPECT_FLOAT_EQ(tile.amountLabel->GetColor().a, 0) << "the label waits for the delay";
    EXPECT_TRUE(tweens.IsTweening("RewardIconAnimationUI.NoFlybyAnim"));
    Seconds(1.4);
    EXPECT_NEAR(tile.amountLabel->GetColor().a, 1, 1e-3);
    EXPECT_TRUE(tweens.IsTweening("RewardIconAnimationUI.LoopedFlySequence")) << "then it hovers";
    Seconds(0.7); // 2.1 s: the top of the first hover (0.5 s delay, 1.5 s up, 0.2 s pause)
    // The top lasts from 0.5 + 1.5 = 2.0 s to 2.2 s, so the sample at 2.1 s falls in the middle of
    // the pause. It lies twice flyDeviation above the resting place; changing any of the hover's
    // times moves the moment to sample.
    EXPECT_NEAR(tile.iconAnimation->rewardImage->AnchoredPosition().y, rest.y + 2 * tile.iconAnimation->flyDeviation,
                1.0f);
}

TEST_F(RewardTileTest, WithAnOriginThePictureHidesUntilItsDelayThenFliesToItsPlace)
{
    RewardVisualizationUI& tile = Tile(Rarity::Rare);
    // An update of zero length comes before this and both later readings of the screen rectangle,
    // so the three are taken alike and no time passes in between.
    ui.Update(0);
    const engine::Rect place = tile.iconAnimation->rewardImage->ScreenRect();
    tile.PlayAnimation(engine::Vec3{200, 200, 0}, 0.5f);
    // 0.4 s is still inside the delay of 0.5 s. The next wait brings the total to 0.6 s, about 0.1
    // s into the flight, and the last one to 1.4 s, when the picture must have landed.
    Seconds(0.4);
    EXPECT_FALSE(tile.RewardImageNode().ActiveSelf()) << "hidden until its delay";
    Seconds(0.2);
    ASSERT_TRUE(tile.RewardImageNode().ActiveSelf());
    ui.Update(0);
    const engine::Rect early = tile.iconAnimation->rewardImage->ScreenRect();
    // This works because the origin's x of 200 lies left of the resting place; an origin on the
    // right would turn the comparison round.
    EXPECT_LT(early.X, place.X) << "it starts out near the origin";
    Seconds(0.8);
    ui.Update(0);
    const engine::Rect landed = tile.iconAnimation->rewardImage->ScreenRect();
    EXPECT_NEAR(landed.X, place.X, 2.0f);
    EXPECT_NEAR(tile.rewardEmoji->GetColor().a, 1, 1e-3);
}

TEST_F(RewardTileTest, BoxesShowLargerPicturesAndEveryTileHasItsTooltip)
{
    RewardVisualizationUI& coins = Tile(Rarity::Common);
    EXPECT_FLOAT_EQ(coins.RewardImageNode().Transform().LocalScale().x, 1);
    ASSERT_NE(coins.tooltipHandle->Payload(), nullptr);
    EXPECT_EQ(coins.tooltipHandle->Payload()->Header(), "Coins (" + Core::NumbersFormat::FormatNumber(1250) + ")")
        << "the short name with the amount";
    EXPECT_EQ(coins.tooltipHandle->Payload()->Text(), "Money for the region.");
    // A box's picture is a drawing under the sprites; the emoji label stays empty.
    RewardVisualizationUI& picture = Tile(Rarity::Common, "Graphics/Icons/DropStashes/Closed/RareBox");
    // The reward's icon string is either an emoji or an asset path. A path fills the sprite image,
    // while the tooltip, whose icon is text, gets an emoji in its place.
    EXPECT_TRUE(picture.rewardImage->GetSprite().has_value());
    EXPECT_EQ(picture.rewardEmoji->GetText(), "");
    EXPECT_EQ(picture.tooltipHandle->Payload()->Icon(), "🎁");
    // A missing drawing falls back to a gift, never an empty tile.
    RewardVisualizationUI& missing = Tile(Rarity::Common, "Graphics/Icons/NoSuchPicture");
    EXPECT_EQ(missing.rewardEmoji->GetText(), "🎁");
}

TEST_F(RewardTileTest, ARarityOutsideTheFourIsRefused)
{
    auto& tile = RewardVisualizationUI::Create(*host, RewardTileServices{&tweens, nullptr, &assets, &shared});
    // Initialize is called directly, since Tile would also step. The two refusals have different
    // error types, and the same tile takes both calls, so the first failure must leave it able to
    // answer the second.
    EXPECT_THROW(tile.Initialize(std::make_shared<ShownReward>("🪙", 1, static_cast<Rarity>(5)), false, false),
                 Core::ArgumentOutOfRangeError);
    EXPECT_THROW(tile.Initialize(nullptr, false, false), std::invalid_argument);
}

} // namespace
} // namespace QMX::UI
