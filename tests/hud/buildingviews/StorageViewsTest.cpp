// A storage shown as product icons in a chosen order while it changes, a buffer's fill and its kicks, and the
// extractor panel's wait for its extractor's first state: on real storages, buffers and extractors.

#include <gtest/gtest.h>

#include "core/util/GameUnits.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/buildingviews/DetailsPanels.hpp"
#include "hud/buildingviews/StorageViews.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/production/ExtractorViews.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "ui/localisation/Translations.hpp"

namespace {

using namespace QMX::Hud;
using QMX::UI::Translator;
using T = QMX::UI::Translations;

// These tests bind the views to live game objects, change the objects and read back the icons,
// texts and running animations. Show builds a storage view over the region's storage, and Shown
// reads its order from the names of the host's children. The later tests build their own small
// panels around a buffer, an extractor, an unloader or a speed zone. Where a check follows a
// change without a frame between them, the view must react to the change itself; where a step
// stands between, it may react on its next update.
struct StorageViews : hudtest::HudWithBuildings
{
    engine::SceneObject* host = nullptr;
    StorageViewController* view = nullptr;

    StorageViews()
    {
        // Low1 and Low2 share a tier, so they show how ties are settled. Of the four, only Macro,
        // at tier 20, counts as a macro product in the filter test.
        for (auto [id, tier] : {std::pair{"Low1", 1}, {"Low2", 1}, {"Mid", 5}, {"Macro", 20}})
            kit.world.products.Add(id, tier);
    }
    // Adds a new host on each call and points host and view at it, so Shown and IconOf refer to
    // the latest view. What is in storage beforehand makes up the first set of icons.
    void Show(IconsSorting order, SortDirection direction = SortDirection::Ascending, bool macroOnly = false)
    {
        host = &Root().AddChild("Storage");
        engine::UiBuilder(*host).Stretch().Grid({170, 130});
        view = &host->AddComponent<StorageViewController>(*host, &tweens);
        // Set before Initialize, so the filter already applies to the icons made for the existing
        // stock.
        view->ShowOnlyMacroProducts = macroOnly;
        StorageViewController::ViewSettings settings(
            QMX::UI::ProductIconBuilder(QMX::UI::ProductIconSize::Medium, QMX::UI::ProductIconType::Normal));
        settings.OrderBy = order;
        settings.OrderByDirection = direction;
        view->Initialize(*regionStorage, std::move(settings));
    }
    /// The icons as the host's children show them, first to last.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> ids;
        // A destroyed child can stay in the list until it is removed, so those on their way out
        // are skipped. Icons are named after their product's id.
        for (engine::SceneObject& child : host->Children())
            if (!child.IsDestroying()) ids.push_back(child.Name());
        return ids;
    }
    using Ids = std::vector<std::string>;
};

TEST_F(StorageViews, IconsFollowTheStorageInTheirOrder)
{
    regionStorage->Deposit("Mid", 5);
    regionStorage->Deposit("Low2", 50);
    Show(IconsSorting::Tier);
    // Mid was deposited first, but Low2 has the lower tier and leads.
    EXPECT_EQ(Shown(), (Ids{"Low2", "Mid"}));
    // A product seen for the first time takes its sorted place at once; equal tiers keep the order they came in.
    regionStorage->Deposit("Low1", 7);
    // Low1 is put after Low2, which has the same tier and came earlier, and before Mid. No frame
    // has run since the deposit.
    EXPECT_EQ(Shown(), (Ids{"Low2", "Low1", "Mid"}));
    // By tier, amounts leave the order alone; an amount that falls to 0 keeps its icon.
    regionStorage->Withdraw("Low2", 50);
    regionStorage->Deposit("Low1", 900);
    EXPECT_EQ(Shown(), (Ids{"Low2", "Low1", "Mid"}));
    EXPECT_NE(view->IconOf("Low2"), nullptr);
}

TEST_F(StorageViews, ByAmountEveryChangeSorts)
{
    regionStorage->Deposit("Low1", 10);
    regionStorage->Deposit("Mid", 20);
    struct Case
    {
        SortDirection direction;
        Ids before, after;
    };
    for (const Case& c : {Case{SortDirection::Ascending, {"Low1", "Mid"}, {"Mid", "Low1"}},
                          Case{SortDirection::Descending, {"Mid", "Low1"}, {"Low1", "Mid"}}}) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        // There is no host on the first pass. On the second, the old view goes and gets a frame to
        // disappear before the storage is reset, so it doesn't react to those changes.
        if (host) host->Destroy();
        Step(1);
        regionStorage->ClearStorage();
        regionStorage->Deposit("Low1", 10);
        regionStorage->Deposit("Mid", 20);
        Show(IconsSorting::Amount, c.direction);
        EXPECT_EQ(Shown(), c.before);
        // Raises Low1 from 10 to 25, past Mid's 20, so the order must flip in both directions.
        regionStorage->Deposit("Low1", 15);
        EXPECT_EQ(Shown(), c.after);
    }
}

TEST_F(StorageViews, AMacroOnlyViewNeverShowsRegionalProducts)
{
    regionStorage->Deposit("Low1", 3);
    regionStorage->Deposit("Macro", 2);
    Show(IconsSorting::Tier, SortDirection::Ascending, true);
    EXPECT_EQ(Shown(), (Ids{"Macro"}));
    // Covers both ways a regional product could slip in: more of one that was in stock from the
    // start, and the first arrival of another.
    regionStorage->Deposit("Low1", 30);
    regionStorage->Deposit("Mid", 1);
    EXPECT_EQ(Shown(), (Ids{"Macro"}));
}

TEST_F(StorageViews, AFullBufferKicksUntilADepositPlaysTheChangeKick)
{
    system->SpawnMainBuilding();
    engine::SceneObject& extractor =
        system->SpawnBuilding(Def("BeetrootExtractor"), {50, 12, 0}, 0, engine::Vec3{50, 0, 0});
    auto* buffer = extractor.GetComponent<QMX::MapObjects::StorageBuffer>();
    ASSERT_NE(buffer, nullptr);
    // The label is expected to start at 0, so anything already in the buffer is removed first.
    buffer->ClearBuffer();
    engine::SceneObject& label = Root().AddChild("Fill");
    engine::UiBuilder(label).Stretch().Label("", 30);
    auto& info = label.AddComponent<StorageBufferInfoUI>(label.GetComponent<engine::Text>(), &tweens);
    info.Initialize(*buffer);
    Step(1);
    // Read from the buffer, so the expected texts follow the extractor's definition and not a
    // fixed number.
    const std::string size = std::to_string(buffer->BufferSize());
    EXPECT_EQ(TextOf(Root(), "Fill"), "0 / " + size);
    EXPECT_FALSE(info.FullKickRunning());

    // Fills the buffer exactly to its size. The text changes with the deposit, while the full kick
    // is only looked for after the next frame.
    buffer->Deposit("Beetroot", buffer->BufferSize());
    EXPECT_EQ(TextOf(Root(), "Fill"), size + " / " + size);
    Step(1);
    EXPECT_TRUE(info.FullKickRunning()) << "a full buffer kicks";
    // The buffer is already full, yet this deposit must still play the change kick. The two checks
    // that follow come before a frame runs, as the next one starts the full kick again.
    buffer->Deposit("Beetroot", 1);
    EXPECT_FALSE(info.FullKickRunning()) << "a deposit first stops the full kick";
    EXPECT_TRUE(info.ChangeKickRunning());
    Step(1);
    EXPECT_TRUE(info.FullKickRunning()) << "and the next frame, still full, kicks again";
}

TEST_F(StorageViews, TheExtractorPanelShowsTheStoredOutputOnlyOnceTheExtractorHasAState)
{
    system->SpawnMainBuilding();
    engine::SceneObject& building =
        system->SpawnBuilding(Def("BeetrootExtractor"), {50, 12, 0}, 0, engine::Vec3{50, 0, 0});
    auto* extractor = building.GetComponent<QMX::MapObjects::ProductExtractor>();
    auto* storage = building.GetComponent<QMX::MapObjects::Storage>();
    auto* buffer = building.GetComponent<QMX::MapObjects::StorageBuffer>();
    ASSERT_TRUE(extractor && storage && buffer);
    // A fresh extractor, not yet set up, beside the running one.
    auto& fresh = building.AddChild("Fresh").AddComponent<QMX::MapObjects::ProductExtractor>(kit.Services());
    // If the fresh extractor already had a state, its case would no longer test the waiting.
    ASSERT_EQ(fresh.CurrentState(), QMX::MapObjects::ProductExtractorState::NotInitialized);
    struct Case
    {
        const char* name;
        QMX::MapObjects::ProductExtractor* extractor;
        bool iconAtOnce;
    };
    // The running extractor must bind its icon inside Initialize. The fresh one must leave the
    // panel waiting, without an icon, until it gets its first state.
    for (const Case& c : {Case{"a running extractor", extractor, true}, Case{"one not yet set up", &fresh, false}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& panel = Root().AddChild(c.name);
        engine::SceneObject& iconHost = panel.AddChild("StoredOutput");
        FeatureViewServices services;
        services.Tweens = &tweens;
        auto& icon = iconHost.AddComponent<ProductExtractorStoredOutputIconUI>(services);
        auto& details = panel.AddComponent<ProductExtractorDetailsUI>(ProductExtractorDetailsUI::Parts{nullptr, &icon});
        details.Initialize(*c.extractor, *storage, *buffer);
        EXPECT_EQ(icon.SpawnedIcon() != nullptr, c.iconAtOnce);
        EXPECT_EQ(details.WaitsForFirstState(), !c.iconAtOnce);
        // Gives the fresh extractor its first state while the panel waits. It borrows the running
        // one's production data, so there is an output product to show.
        if (!c.iconAtOnce) fresh.Initialize(*extractor->ProductionData(), "fresh", *buffer);
        EXPECT_NE(icon.SpawnedIcon(), nullptr) << "bound at the first state change";
        EXPECT_FALSE(details.WaitsForFirstState());
    }
}

TEST_F(StorageViews, TheUnloaderPanelShowsItsBarOnlyWhileItWorks)
{
    system->SpawnMainBuilding();
    engine::SceneObject& extractor =
        system->SpawnBuilding(Def("BeetrootExtractor"), {50, 12, 0}, 0, engine::Vec3{50, 0, 0});
    auto* buffer = extractor.GetComponent<QMX::MapObjects::StorageBuffer>();
    buffer->ClearBuffer();
    auto& unloader =
        kit.world.Object("Unloader")
            .AddComponent<QMX::MapObjects::StorageBufferUnloader>(kit.world.clock, &kit.world.effects, &kit.bus);
    // The unloader is tied to the emptied buffer before the panel is bound, so the panel starts
    // from an idle unloader.
    unloader.Initialize("unloader", *buffer);
    engine::SceneObject& panel = Root().AddChild("Unloader");
    engine::SceneObject& instruction = panel.AddChild("Instruction");
    engine::UiBuilder(instruction).Label("", 30);
    engine::SceneObject& bar = panel.AddChild("Bar");
    engine::UiBuilder(bar).Label("", 30);
    // Only the instruction, the bar's text and the bar object are supplied; the other parts stay
    // null, as this test doesn't look at them.
    panel
        .AddComponent<StorageBufferUnloaderDetailsUI>(
            StorageBufferUnloaderDetailsUI::Parts{nullptr, nullptr, instruction.GetComponent<engine::Text>(), nullptr,
                                                  bar.GetComponent<engine::Text>(), &bar})
        .Initialize(unloader);
    struct Case
    {
        bool stocked;
        bool bar;
        const QMX::UI::TranslationEntry& instruction;
    };
    // Runs from empty to stocked and back to empty. The last case shows that the bar is hidden
    // again and the main label returns, not just that they start that way.
    for (const Case& c : {Case{false, false, T::AutomaticUnloaderMainLabel}, Case{true, true, T::NextUnloadLabel},
                          Case{false, false, T::AutomaticUnloaderMainLabel}}) {
        SCOPED_TRACE(c.stocked);
        // The transfer takes out the 10 that the stocked case put in. In the first case the buffer
        // is already empty and has to stay so.
        if (c.stocked)
            buffer->Deposit("Beetroot", 10);
        else
            buffer->Transfer({{"Beetroot", 10}});
        Step(1); // within one frame
        EXPECT_EQ(bar.ActiveSelf(), c.bar);
        EXPECT_EQ(instruction.GetComponent<engine::Text>()->GetText(), Translator::GetTranslation(c.instruction));
    }
}

TEST_F(StorageViews, TheSpeedZoneShowsItsBoostWithTwoDecimals)
{
    // A definition with an adjustable boost and a fixed radius of 2, the same 2 that the expected
    // range text is made from.
    struct Zone final : QMX::MapObjects::IRadialSpeedBoosterDefinition
    {
        float Increase = 0;
        float SpeedIncrease() const override { return Increase; }
        float Radius() const override { return 2; }
    };
    struct Case
    {
        float increase;
        const char* shown;
    };
    // The boost is a fraction shown as a percentage: 0.125 * 100 = 12.5, written 12.50%. The
    // values 0 and 1 check that whole numbers also get two decimals.
    for (const Case& c : {Case{0.125f, "12.50%"}, Case{0, "0.00%"}, Case{1, "100.00%"}}) {
        SCOPED_TRACE(c.shown);
        engine::SceneObject& row = Root().AddChild("Zone");
        engine::SceneObject& range = row.AddChild("Range");
        engine::UiBuilder(range).Label("", 30);
        engine::SceneObject& boost = row.AddChild("Boost");
        engine::UiBuilder(boost).Label("", 30);
        Zone zone;
        zone.Increase = c.increase;
        row.AddComponent<RadialSpeedBoosterInfoUI>(range.GetComponent<engine::Text>(),
                                                   boost.GetComponent<engine::Text>())
            .Initialize(zone);
        EXPECT_EQ(boost.GetComponent<engine::Text>()->GetText(), c.shown);
        EXPECT_EQ(range.GetComponent<engine::Text>()->GetText(), QMX::Core::GameUnits::GetFormattedLengthString(2));
        // Each pass builds its own row, so the old one is removed before the next with the same
        // name is added.
        row.Destroy();
    }
}

} // namespace
