/*
 * Lets a test fixture build vehicle cards without setting up every service behind them. The
 * fixture creates VehicleCardBindings with its signal bus, makes its own bindings, then calls
 * BindMissing, which offers one member for each service type and skips the types already bound.
 * The recorders keep what the cards reported or asked for, in call order, for the test to read
 * afterwards. The bound services are members of the bindings object, so keep it alive for as long
 * as the container is in use.
 */
#pragma once

/// What the vehicle picker asks its container for, as quiet stand-ins: a fixture binds its own first, then
/// these fill in only what it left unbound, so each service is bound once.

#include <cstdint>
#include <string>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/levels/RegionLevelEffectsApplicator.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "support/fakes/FakeSharedResources.hpp"
#include "support/fakes/FakeTutorial.hpp"
#include "support/fakes/FakeWallet.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/support/SilentAudio.hpp"

namespace QMX::Hud::Testing {

/// A level's stars as its plain number.
struct NumberedStars final : Economy::ILevelStarText
{
    std::string GetInlineColoredStarsForRegionLevel(int32_t level) const override { return std::to_string(level); }
};

/// No level unlocks anything.
struct NoLevelTable final : Economy::IStrategicRegionLevelProgressionSystem, Economy::IEffectScalingApplicator
{
    // The struct is both the progression system and its applicator, so effects applied through
    // here end in the empty ApplyEffects below.
    Economy::IEffectScalingApplicator& EffectScalingModelApplicator() override { return *this; }
    void ApplyEffects(int, const std::string&, const std::string&) override {}
    int32_t EffectModelApplicationThreshold() const override { return 10; }
    std::vector<Economy::Unlock> GetUnlocksForLevel(int32_t) const override { return {}; }
    void OnStrategicRegionLevelUp(int32_t, int32_t) override {}
    // Gives -1 for every unlock type, which no level of zero or more can equal.
    int32_t GetRequiredLevelForUnlock(Core::ProgressUnlockType) const override { return -1; }
    std::vector<Economy::UnlockableBuilding>
    GetBuildingDefinitionsForUnlockType(Core::ProgressUnlockType,
                                        const Economy::IProductionChainDefinition*) const override
    {
        return {};
    }
};

/// Events the cards report, kept by name.
struct RecordedAnalytics final : Online::IAnalyticsQueue
{
    // Repeated events stay as repeated entries. Values and properties are dropped, so a test can
    // check which events came and in what order, but not what they carried.
    std::vector<std::string> Names;
    void PushConversionEvent(const std::string& name, double, Online::GameEventProperties) override
    {
        Names.push_back(name);
    }
    void PushConversionEvent(const std::string& name, double, std::optional<std::string>, std::optional<std::string>,
                             Online::GameEventProperties) override
    {
        Names.push_back(name);
    }
    void PushActionableEvent(const std::string& name, Online::GameEventProperties) override { Names.push_back(name); }
    void PushTelemetryEvent(const std::string& name, Online::GameEventProperties) override { Names.push_back(name); }
    void PushTraceEvent(const std::string& name, Online::GameEventProperties) override { Names.push_back(name); }
    // An event passed as an object leaves no trace in Names, unlike the calls that pass a name.
    void PushEvent(std::shared_ptr<const Online::GameEvent>) override {}
};

/// Dialogs asked for, by kind.
struct RecordedDialogs final : UI::IDialogSystem
{
    std::vector<std::string> Log;
    // The actions and validations passed to these dialogs are neither run nor kept, so whatever
    // should follow a confirmation does not happen with this recorder.
    void ShowMessageDialog(const std::string& title, const std::string&, UI::DialogAction,
                           UI::DialogValidation) override
    {
        Log.push_back("message " + title);
    }
    void ShowConfirmDialog(const std::string& title, const std::string&, UI::DialogAction, UI::DialogAction,
                           UI::DialogValidation, UI::DialogValidation) override
    {
        Log.push_back("confirm " + title);
    }
    void ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string&,
                                          Core::IPremiumBoostable&) override
    {
        Log.push_back("premium " + title);
    }
    // Writes the same text as the overload above, so the log does not tell the two apart and the
    // price is lost.
    void ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string&, int32_t,
                                          Core::DiamondSpendReason, UI::DialogAction) override
    {
        Log.push_back("premium " + title);
    }
    // Only the price is kept: a price of 250 is logged as "topup 250", whatever the currency.
    void ShowTopUpDialog(int32_t itemPrice, Core::CurrencyType, bool) override
    {
        Log.push_back("topup " + std::to_string(itemPrice));
    }
    void ShowPremiumPackageSelectionDialog(const Core::IPremiumProduct& product) override
    {
        Log.push_back("packages " + product.ProductId());
    }
};

// Members are built in declaration order, and some take earlier ones: effectFactory needs effects
// and effectClock, and library needs noKinds. Keep those above their users.
struct VehicleCardBindings
{
    explicit VehicleCardBindings(engine::SignalBus& bus) : stats(bus) {}

    NumberedStars stars;
    NoLevelTable levels;
    Economy::GameStatsSystem stats;
    UI::test::SilentAudio audio;
    qmxtest::FakeClock effectClock{1000};
    motest::ScriptedEffects effects;
    motest::ScriptedEffectFactory effectFactory{effects, effectClock};
    Core::DefinitionLibrary<MapObjects::VehicleDefinition> noKinds;
    Transport::VehicleLibrary library{noKinds};
    // The lambda sets the flag while the member is being built, so progress is open before
    // BindMissing can hand it out.
    qmxtest::FakeProgress progress = [] {
        qmxtest::FakeProgress open;
        open.AllUnlocked = true; // every card open unless a fixture binds its own flags
        return open;
    }();
    qmxtest::FakeWallet wallet;
    qmxtest::FakePremiumShop premium{std::nullopt};
    qmxtest::FakeTutorial tutorial;
    RecordedAnalytics analytics;
    RecordedDialogs dialogs;
    qmxtest::FakeSharedResources colours;

    /// Call after the fixture's own bindings and installers, before the container initializes.
    void BindMissing(engine::Container& c)
    {
        // The type named in each call is the one the container is asked for, so a fixture's own
        // binding counts only if made under that same type.
        Fill<Economy::ILevelStarText>(c, stars);
        Fill<Economy::IStrategicRegionLevelProgressionSystem>(c, levels);
        Fill<Economy::IGameStatsSystem>(c, stats);
        Fill<UI::IAudioEmission>(c, audio);
        Fill<Economy::IEffectFactory>(c, effectFactory);
        Fill<Transport::VehicleLibrary>(c, library);
        Fill<Economy::IProgressSystem>(c, progress);
        Fill<Economy::ICurrencyManipulation>(c, wallet);
        Fill<Core::IPremiumShopSystem>(c, premium);
        Fill<Core::ITutorialState>(c, tutorial);
        Fill<Online::IAnalyticsQueue>(c, analytics);
        Fill<UI::IDialogSystem>(c, dialogs);
        Fill<Core::ISharedResources>(c, colours);
    }

private:
    // T has to be named by the caller, while U is deduced from the member passed in.
    template <typename T, typename U> static void Fill(engine::Container& c, U& instance)
    {
        // The check runs at the time of the call, so a binding the fixture makes later would not
        // be seen and the type would be bound twice.
        if (!c.IsBound<T>()) c.BindInstance<T>(instance);
    }
};

} // namespace QMX::Hud::Testing
