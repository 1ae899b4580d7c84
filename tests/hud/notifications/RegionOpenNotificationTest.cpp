// The region-open notice and its window, with the real unlock progress over a small chain library.

#include "hud/notifications/RegionOpenNotification.hpp"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "core/contracts/ViewHosts.hpp"
#include "economy/products/Product.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/signals/SignalBus.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicFixture.hpp"

namespace QMX::Hud {
namespace {

/// The unlock progress at a chosen point: how many regions were opened and whether one more may be.
struct Progress final : World::IRegionUnlockProgress
{
    // Held by reference, so the library must outlive this object; the fixture declares chains
    // before progress for that reason.
    const Economy::IProductionChainLibrary& Chains;
    bool Allowed = false;
    // -1 stands for no region opened yet, and 0 is the first one.
    int32_t LastIndex = -1;
    explicit Progress(const Economy::IProductionChainLibrary& chains) : Chains(chains) {}
    bool IsAllowedToUnlockRegion() const override { return Allowed; }
    int32_t LastUnlockedRegionIndex() const override { return LastIndex; }
    const Economy::IProductionChainDefinition* GetRegionProductionChain(int32_t index) const override
    {
        // The region index serves directly as the tier, so region 2 gets the chain of tier 2.
        return Chains.GetProductionChainByTier(index);
    }
    // This and the remaining overrides give fixed neutral answers; the tests steer the notice
    // through Allowed and LastIndex.
    std::pair<int32_t, const Economy::IProductionChainDefinition*> ProcessNextRegion() override { return {0, nullptr}; }
    std::vector<World::StoredProduct> GetRegionOpenNeeds(int32_t) const override { return {}; }
    int32_t LevelToUnlockRegion(int32_t) const override { return 0; }
    int32_t RequiredLevelForNextRegionUnlock() const override { return 0; }
    bool IsMaxRegionLimitReached() const override { return false; }
    void RegionsChanged() override {}
};

// All the hosts are one object, here the canvas, so whichever host the window is placed under, the
// test finds it by searching from the canvas.
struct Hosts final : Core::IViewHosts
{
    engine::SceneObject& Root;
    explicit Hosts(engine::SceneObject& root) : Root(root) {}
    engine::SceneObject& MainHUDTransform() override { return Root; }
    engine::SceneObject& PointersHostTransform() override { return Root; }
    engine::SceneObject& LeadingArrowsHostTransform() override { return Root; }
    engine::SceneObject& GroundViewTransform() override { return Root; }
    engine::SceneObject& PopupElementsTransform() override { return Root; }
};

struct RegionOpenNotificationTest : UI::test::UiTest
{
    engine::Localization texts;
    World::testing::FakeChains chains{4};
    Progress progress{chains};
    Hosts hosts{*canvasObject};
    RegionOpenNotificationUI* notice = nullptr;

    RegionOpenNotificationTest()
    {
        // The asset store is a temporary that is gone after this statement, so the texts have to
        // be loaded in full by then.
        texts.LoadFromAssets(engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets"));
        UI::Translator::SetStringDatabase(&texts);
        notice = &RegionOpenNotificationUI::Build(*canvasObject, progress, hosts, tweens);
        Step();
    }
    ~RegionOpenNotificationTest() override
    {
        // Unloads the notice while the progress, hosts and texts it was built with still exist,
        // and only then clears the translator's pointer to the texts.
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    // Reads the flag of the button inside the notice, not that of the notice object itself.
    bool Shown() { return Find(notice->Object(), "NotificationButton")->ActiveSelf(); }
};

// Both conditions are needed: {true, -1} is allowed but nothing has been opened yet, and {false,
// 0} has a first region but no permission for another. Either one alone keeps the notice hidden.
TEST_F(RegionOpenNotificationTest, TheNoticeShowsOnlyWhileAFurtherRegionMayOpenAfterAFirstOne)
{
    struct Case
    {
        bool allowed;
        int32_t lastIndex;
        bool shown;
    } const cases[] = {{false, -1, false}, {true, -1, false}, {false, 0, false}, {true, 0, true}, {true, 2, true}};
    for (const auto& c : cases) {
        progress.Allowed = c.allowed;
        progress.LastIndex = c.lastIndex;
        // Setting the fields notifies nobody, so the notice gets a step in which to look at the
        // progress again.
        Step();
        EXPECT_EQ(Shown(), c.shown) << c.allowed << " " << c.lastIndex;
    }
}

TEST_F(RegionOpenNotificationTest, ItsWindowNamesTheNextRegionsProductSlidesItsDecorInAndClosesOnConfirm)
{
    progress.Allowed = true;
    // The last opened region is 1, so the window has to speak of region 2, whose product is looked
    // up by tier 2 below.
    progress.LastIndex = 1;
    Step();
    Tap(*Find(notice->Object(), "NotificationButton"));
    engine::SceneObject* window = Find(*canvasObject, "RegionOpenNotificationWindow");
    ASSERT_NE(window, nullptr);
    const Economy::IProductDefinition* product = chains.GetProductionChainByTier(2)->FinalProduct();
    EXPECT_EQ(TextOf(*window, "Panel/Instruction"),
              texts.Format("QMXLang", "RegionOpenDialogMessage1",
                           Economy::Product::GetMacroProductInTextIcon(product->ProductId())));
    EXPECT_EQ(TextOf(*window, "Panel/ProductIcon"), product->Icon());

    engine::SceneObject& decor = *Find(*window, "Panel/Decor");
    auto* rect = decor.GetComponent<engine::RectTransform>();
    EXPECT_FALSE(decor.ActiveSelf()) << "hidden at first";
    EXPECT_EQ(rect->AnchoredPosition().y, 335);
    // The slide covers the 225 units from 335 to 560. At 0.3 s the decor has passed its delay of
    // 0.25 s and is visible; at 0.6 s in total it must have arrived, within half a unit.
    Seconds(0.3);
    EXPECT_TRUE(decor.ActiveSelf()) << "shown after 0.25 s";
    Seconds(0.3);
    EXPECT_NEAR(rect->AnchoredPosition().y, 560, 0.5f);

    // The window is destroyed on confirm, so the check goes through a Ref and not through the
    // plain pointer.
    engine::Ref<engine::SceneObject> ref(window);
    Tap(*Find(*window, "Panel/ConfirmButton"));
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace QMX::Hud
