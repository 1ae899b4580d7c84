/*
 * Wires one set of fakes to a test world and hands it to production components as a services
 * struct of plain pointers. A test builds a Kit, adjusts the public fields of its fakes, creates
 * components with Services(), and then drives them with Frame(), which moves the clock before it
 * updates the scene. What the components do comes back through shared lists of strings and signals
 * that the test compares in order. Random rolls are scripted, so outcomes are exact. The small
 * definitions at the end stand for products, recipes and buildings.
 */
#pragma once

/// The services production components use, as recording fakes over the map-objects test world: currencies with
/// balances, analytics, notifications, tutorial triggers and flying texts in the order they happened.

#include <map>
#include <string>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "core/random/IRandomnessSource.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "mapobjects/production/ProductionSignals.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "support/fakes/FakeWallet.hpp"

namespace prodtest {

/// The record's bytes (the serializer takes a mutable record).
template <class T> std::vector<uint8_t> Bytes(T record)
{
    // Equal bytes mean equal saved state, which lets tests compare two snapshots without going
    // through their fields. The parameter is a copy, so the caller's record stays as it was.
    return QMX::Persistence::SaveSerializer::Serialize(record);
}

using QMX::Core::CurrencyType;

// Grants succeed at once: the callback runs inside the call, so code waiting for the answer
// continues before GrantDiamonds returns.
struct Grants final : QMX::Economy::IPremiumCurrencyGrants
{
    std::vector<std::pair<int32_t, QMX::Core::DiamondGrantReason>> Granted;
    void GrantDiamonds(int32_t amount, QMX::Core::DiamondGrantReason reason, std::string,
                       std::function<void(bool)> done) override
    {
        Granted.emplace_back(amount, reason);
        // The callback may be empty, and calling an empty std::function throws.
        if (done) done(true);
    }
};

/// Events as "level name {properties}" lines.
struct Analytics final : QMX::Online::IAnalyticsQueue
{
    std::vector<std::string> Events;
    void Add(const char* level, const std::string& name, const QMX::Online::GameEventProperties& props)
    {
        // The ordered variant keeps properties in the order they were added, so expected strings
        // must list them in the order the code pushes them. The plain json type would sort them by
        // key.
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const auto& p : props)
            j[p.Key] = p.Value;
        Events.push_back(std::string(level) + " " + name + " " + j.dump());
    }
    // The value is left out of the line, here and in the longer overload, so a test cannot check
    // it through Events.
    void PushConversionEvent(const std::string& name, double, QMX::Online::GameEventProperties p) override
    {
        Add("conversion", name, p);
    }
    void PushConversionEvent(const std::string& name, double, std::optional<std::string>, std::optional<std::string>,
                             QMX::Online::GameEventProperties p) override
    {
        Add("conversion", name, p);
    }
    void PushActionableEvent(const std::string& name, QMX::Online::GameEventProperties p) override
    {
        Add("actionable", name, p);
    }
    void PushTelemetryEvent(const std::string& name, QMX::Online::GameEventProperties p) override
    {
        Add("telemetry", name, p);
    }
    void PushTraceEvent(const std::string& name, QMX::Online::GameEventProperties p) override { Add("trace", name, p); }
    // Events that arrive ready-made are not recorded, so they do not disturb checks on the last
    // entry.
    void PushEvent(std::shared_ptr<const QMX::Online::GameEvent>) override {}
};

// Writes schedules and cancellations into one list, so a test can also check their order relative
// to each other.
struct Notifications final : QMX::MapObjects::IProductionNotifications
{
    std::vector<std::string> Log;
    void Schedule(const std::string& templateId, double delay, const std::string& key, int64_t priority,
                  const QMX::MapObjects::NotificationArguments& arguments) override
    {
        // The delay is rounded to whole seconds, so 3600.0 reads "+3600". Title and body appear
        // only when given, which keeps plain schedules short.
        Log.push_back("schedule " + templateId + " +" + std::to_string(static_cast<int64_t>(std::lround(delay))) + " " +
                      key + " p" + std::to_string(priority) + (arguments.Title ? " title " + *arguments.Title : "") +
                      (arguments.Body ? " body " + *arguments.Body : ""));
    }
    void CancelByUniqueId(const std::string& key) override { Log.push_back("cancel key " + key); }
    void CancelByTemplateId(const std::string& id) override { Log.push_back("cancel template " + id); }
};

// Answers what the player is looking at. Tests change the fields directly, and the next query sees
// the new value.
struct WorldView final : QMX::MapObjects::IProductionWorld
{
    // The same number as in the kit's Region below. A test that needs to tell the two sources
    // apart has to change one of them.
    std::optional<int32_t> Region = 7;
    std::string StrategicRegion = "0007";
    QMX::Core::MapViewState View = QMX::Core::MapViewState::Local;
    bool Minigame = false;
    // Holds pointers without owning them. Objects are not entered by themselves; a test adds those
    // that should be found by id.
    std::map<std::string, QMX::MapObjects::MapObject*> Objects;
    std::optional<int32_t> CurrentRegionId() const override { return Region; }
    std::string CurrentStrategicRegionId() const override { return StrategicRegion; }
    QMX::Core::MapViewState CurrentMapViewState() const override { return View; }
    bool IsMinigameInProgress() const override { return Minigame; }
    QMX::MapObjects::MapObject* FindMapObject(const std::string& id) const override
    {
        // An unknown id gives null and leaves the map unchanged, which operator[] would not.
        auto it = Objects.find(id);
        return it == Objects.end() ? nullptr : it->second;
    }
};

/// Draws from a script, then a constant.
struct ScriptedRandom final : QMX::Core::IRandomnessSource
{
    // Used from the front, one value per draw. Float and double draws share the list, so the
    // script must follow the order in which the tested code rolls.
    std::vector<double> Next;
    // Returned without limit once the script is used up. Set it to 0 to give each further roll the
    // lowest draw.
    double Otherwise = 0.5;
    double Draw()
    {
        if (Next.empty()) return Otherwise;
        double v = Next.front();
        Next.erase(Next.begin());
        return v;
    }
    // Whole-number draws return the lower bound, or 0 without bounds, and take nothing from the
    // script.
    int32_t NextInt(int32_t a, int32_t) override { return a; }
    int32_t NextInt() override { return 0; }
    float NextFloat() override { return static_cast<float>(Draw()); }
    // Scales the draw into the range: with a draw of 0.5, the range 2 to 4 gives 3.
    float NextFloat(float a, float b) override { return a + (b - a) * static_cast<float>(Draw()); }
    double NextDouble() override { return Draw(); }
    double NextDouble(double a, double b) override { return a + (b - a) * Draw(); }
    QMX::Core::CirclePoint RandomInsideUnitCircle() override { return {}; }
    // Seeded sources are not supported here; the result is null.
    std::unique_ptr<QMX::Core::IRandomnessSource> GetSeededRandomSource(int32_t) override { return nullptr; }
};

// Makes 5 units in 10 s unless a test changes it. Product is null at first and has to be set
// before an extractor uses the producer.
struct Producer final : QMX::Economy::IProducerDefinition
{
    int64_t Amount = 5;
    float Time = 10;
    const QMX::Economy::IProductDefinition* Product = nullptr;
    std::string Asset = "TestProducer";
    int64_t ProductionAmount() const override { return Amount; }
    float ProductionTime() const override { return Time; }
    const QMX::Economy::IProductDefinition* ProducedProduct() const override { return Product; }
    const std::string& ProducerAssetName() const override { return Asset; }
};

// Leaves texts untranslated: the key is returned with its argument in brackets, such as
// "AutoCollectedLabel(10)", so tests see which text was chosen and with what value.
struct Texts final : QMX::MapObjects::IFlyingTextStyle
{
    std::string Translate(const std::string& key, const std::optional<std::string>& arg) const override
    {
        return key + (arg ? "(" + *arg + ")" : "");
    }
    engine::Color RarityColor(QMX::Core::Rarity rarity) const override
    {
        // Puts the rarity's number into the red channel, so a test can tell from the colour which
        // rarity was asked for; the value 3 gives 0.003.
        return {static_cast<float>(rarity) / 1000.0f, 0, 0, 1};
    }
};

// A region named directly in the services. Tests that want it looked up from the scene set that
// service to null and use RegionRoot instead.
struct Region final : QMX::MapObjects::IParentHasRegionInformation
{
    int32_t Id = 7;
    int32_t RegionId() const override { return Id; }
};

/// The root of a region's map, as the region component that a building stands under.
struct RegionRoot final : engine::Component, QMX::MapObjects::IParentHasRegionInformation
{
    int32_t Id = 0;
    int32_t RegionId() const override { return Id; }
};

/// The test world plus every production service, wired; the signals are recorded in order.
struct Kit
{
    motest::World world;
    engine::SignalBus bus;
    qmxtest::FakeWallet currencies;
    Grants grants;
    // The real conversion and not a fake, so expected prices are worked out with it instead of
    // being written as fixed numbers.
    QMX::Economy::DiamondTimeValueConversion diamonds;
    motest::Stats stats;
    Analytics analytics;
    Notifications notifications;
    WorldView view;
    ScriptedRandom random;
    Texts texts;
    Region region;
    // Trigger numbers in the order they fired, with repeats, so tests can count how often one
    // came.
    std::vector<int> tutorial;
    std::vector<QMX::Economy::EmitSimpleItemDropSignal> drops;
    // Declared last and so destroyed first: the handlers are gone before the lists they write to
    // and before the bus.
    std::vector<engine::Subscription> subs;

    /// `withHud`: the HUD's installer comes too, and declares the drops it shows (`drops` then stays empty).
    explicit Kit(bool withHud = false)
    {
        // Declarations come before the subscriptions below, so each signal is known to the bus by
        // the time a handler is added.
        QMX::MapObjects::ProductionSignals::Declare(bus);
        bus.Declare<QMX::Core::FireTutorialTriggerSignal>(true);
        // The marks views and map objects give themselves at run time announce themselves to the tutorial.
        bus.Declare<QMX::Core::PointableObjectSpawnedSignal>(true);
        bus.Declare<QMX::Core::TutorialUnmaskElementSpawnedSignal>(true);
        if (!withHud) bus.Declare<QMX::Economy::EmitSimpleItemDropSignal>(true);
        bus.Declare<QMX::MapObjects::ExpShareEffectEmitRequestSignal>(true);
        bus.Declare<QMX::Economy::OnEffectChangedSignal>(true); // the effect system's, faked by `world`
        // The handlers keep the address of this kit, so it must stay where it was built.
        subs.push_back(bus.Subscribe<QMX::Core::FireTutorialTriggerSignal>(
            [this](const auto& s) { tutorial.push_back(static_cast<int>(s.Trigger)); }));
        if (!withHud)
            subs.push_back(
                bus.Subscribe<QMX::Economy::EmitSimpleItemDropSignal>([this](const auto& s) { drops.push_back(s); }));
    }

    // Returns a new struct each time, so a test can replace a service in its copy without
    // affecting others. The pointers lead into this kit, which must outlive the components using
    // them. Box drops, the product factory and the valuation are not set here; rigs that need them
    // add their own.
    QMX::MapObjects::ProductionServices Services()
    {
        QMX::MapObjects::ProductionServices s;
        s.Bus = &bus;
        s.Clock = &world.clock;
        s.Ids = &world.ids;
        s.Currencies = &currencies;
        s.Diamonds = &diamonds;
        s.PremiumGrants = &grants;
        s.Effects = &world.effects;
        s.EffectFactory = &world.effectFactory;
        s.Stats = &stats;
        s.Analytics = &analytics;
        s.Notifications = &notifications;
        s.World = &view;
        s.Random = &random;
        s.Texts = &texts;
        s.RegionInformation = &region;
        return s;
    }

    /// Moves real time on and runs one frame of the scene.
    void Frame(double seconds)
    {
        // The clock moves first, so the whole time passes in a single update. Frame(100.1)
        // therefore tests catching up and not many small steps, while Frame(0) lets pending
        // changes happen without progress.
        world.clock.Now += seconds;
        world.scenes.Update();
        world.scenes.LateUpdate();
        world.scenes.EndOfFrame();
    }
};

} // namespace prodtest

namespace prodtest {

/// A building of a given definition, found by id through the world view.
struct TestBuilding final : QMX::MapObjects::MapObject
{
    // Kept as a field so that a test can give a building another type for analytics.
    std::string Analytical = "test_building";
    std::string Icon() const override { return "🏭"; }
    bool ShouldDisplayUpgradableTab() const override { return true; }
    bool CanBeOpened() const override { return true; }
    std::string AnalyticalType() const override { return Analytical; }
    std::string Name() const override { return "Test building"; }
};

// Pairs a product with an amount. Product() dereferences the pointer, so a null Def is fine only
// until someone asks for the product.
struct Inspector final : QMX::Economy::IProductInspector
{
    const QMX::Economy::IProductDefinition* Def;
    int64_t N;
    Inspector(const QMX::Economy::IProductDefinition* d, int64_t n) : Def(d), N(n) {}
    const QMX::Economy::IProductDefinition& Product() const override { return *Def; }
    int64_t Amount() const override { return N; }
};

// Owns its inputs and output by value. Tests may fill in their products after construction,
// because the values are read at each call.
struct Recipe final : QMX::Economy::IRecipeDefinition
{
    std::vector<Inspector> In;
    Inspector Out;
    std::string Id = "Recipe";
    Recipe(std::vector<Inspector> in, Inspector out) : In(std::move(in)), Out(out) {}
    const std::string& RecipeTypeId() const override { return Id; }
    // The pointers lead into In, so they hold only while that vector is neither resized nor
    // replaced.
    std::vector<const QMX::Economy::IProductInspector*> Inputs() const override
    {
        std::vector<const QMX::Economy::IProductInspector*> v;
        for (const auto& i : In)
            v.push_back(&i);
        return v;
    }
    const QMX::Economy::IProductInspector* Output() const override { return &Out; }
};

// Takes its amount and product from the recipe's output, so the two cannot disagree. It stores
// just a pointer, and the recipe has to outlive it.
struct ProcessorDefinition final : QMX::Economy::IProductProcessorDefinition
{
    const Recipe* R;
    // One hour per job, which is why tests advance by 3600 s and a little more.
    float Time = 3600;
    // Serves as asset name, building type, display name and icon alike, so a test cannot tell from
    // the text which of them was used.
    std::string Text = "Processor";
    explicit ProcessorDefinition(const Recipe* r) : R(r) {}
    int64_t ProductionAmount() const override { return R->Out.N; }
    float ProductionTime() const override { return Time; }
    const QMX::Economy::IProductDefinition* ProducedProduct() const override { return R->Out.Def; }
    const std::string& ProducerAssetName() const override { return Text; }
    const std::string& BuildingTypeId() const override { return Text; }
    std::string Name() const override { return Text; }
    const std::string& BuildingIcon() const override { return Text; }
    QMX::Core::ProgressUnlockType UnlockedWith() const override { return QMX::Core::ProgressUnlockType::GameStarted; }
    const QMX::Economy::IRecipeDefinition* CraftingRecipe() const override { return R; }
};

} // namespace prodtest
