// Production's notifications through the real notification system and the desktop service it posts to.

#include "app/game/ProductionAdapters.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "online/backend/OnlineSignals.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/backend/ServerConfigSystem.hpp"
#include "online/notifications/NotificationInstaller.hpp"
#include "online/notifications/NotificationStorage.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace {

using QMX::MapObjects::ProductionNotificationPriority;

// The notification parts need an analytics queue to be built with. This one drops every event, so
// analytics cannot influence what the tests see.
class NoAnalytics final : public QMX::Online::IAnalyticsQueue
{
public:
    void PushConversionEvent(const std::string&, double, QMX::Online::GameEventProperties) override {}
    void PushConversionEvent(const std::string&, double, std::optional<std::string>, std::optional<std::string>,
                             QMX::Online::GameEventProperties) override
    {}
    void PushActionableEvent(const std::string&, QMX::Online::GameEventProperties) override {}
    void PushTelemetryEvent(const std::string&, QMX::Online::GameEventProperties) override {}
    void PushTraceEvent(const std::string&, QMX::Online::GameEventProperties) override {}
    void PushEvent(std::shared_ptr<const QMX::Online::GameEvent>) override {}
};

/// The desktop notification parts over the game's own templates, at 16:00 UTC, 18:00 local.
class ProductionNotifications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock.SetUtcOffset(std::chrono::minutes(120));
        clock.SetUtcNow(std::chrono::system_clock::time_point(std::chrono::seconds(1'690'041'600)));
        // Texts and server configuration are filled before MakeDesktopNotifications receives them.
        // The adapter comes last because it is built on the notification system that the parts
        // hold.
        texts.LoadFromAssets(assets);
        config.Initialize();
        parts = QMX::Online::MakeDesktopNotifications(assets, texts, bus, config, &console, clock, analytics, settings,
                                                      "device-1");
        adapter = std::make_unique<QMX::App::ProductionNotifications>(*parts->System, clock);
    }

    // Fire times are local ticks of 100 ns, ten million to the second, so 120 seconds add
    // 1,200,000,000. The base is the clock at the moment of the call: compare before advancing the
    // clock, or the expected time moves with it.
    int64_t TicksIn(double seconds) const
    {
        return QMX::Online::LocalNow(clock).Ticks + static_cast<int64_t>(seconds * 10'000'000);
    }

    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SignalBus bus;
    // The backend's signals, which the server configuration hears.
    bool onlineDeclared = (QMX::Online::DeclareOnlineSignals(bus), bus.Declare<QMX::Persistence::SaveSignal>(),
                           bus.Declare<QMX::Persistence::LoadSignal>(), true);
    // Members are initialised in declaration order, so the signals declared through onlineDeclared
    // are on the bus before the configuration is constructed over it. Keep this field below that
    // flag.
    QMX::Online::ServerConfigSystem config{bus};
    engine::ConsoleRegistry console;
    NoAnalytics analytics;
    engine::MemorySettingsStore settings;
    std::unique_ptr<QMX::Online::DesktopNotifications> parts;
    // Declared after the parts and therefore destroyed before them, since it works on a system
    // they hold.
    std::unique_ptr<QMX::App::ProductionNotifications> adapter;
};

TEST_F(ProductionNotifications, AnUpgradeIsAnnouncedWithTheBuildingsNameAtItsTime)
{
    // Only the title's text is given: the template turns "Sawmill" into the whole sentence
    // "Sawmill is upgraded".
    adapter->Schedule(QMX::MapObjects::Upgradable::NotificationTemplate, 120, "Upgrade",
                      ProductionNotificationPriority::DisplayTimeTicks,
                      {.Title = std::string("Sawmill"), .Body = std::nullopt});
    const auto scheduled = parts->Service->Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].Title, "Sawmill is upgraded");
    EXPECT_EQ(scheduled[0].FireTimeTicks, TicksIn(120));

    // The two ticks fall at 119 and 121 seconds, one on either side of the 120-second fire time.
    // The ticker has to run after each advance for the service to show what has come due.
    clock.Advance(std::chrono::seconds(119));
    parts->Ticker->Tick();
    EXPECT_TRUE(parts->Service->Shown().empty());
    clock.Advance(std::chrono::seconds(2));
    parts->Ticker->Tick();
    EXPECT_EQ(parts->Service->Shown().size(), 1u);
}

TEST_F(ProductionNotifications, AFinishedConstructionNamesTheBuildingInTheBody)
{
    // Here the name goes into Body and Title stays empty, so the heading is the template's own
    // text and the name lands in the sentence below it.
    adapter->Schedule("CompletedBuilding", 120, "BuildingCompleted_b1",
                      ProductionNotificationPriority::DisplayTimeTicks,
                      {.Title = std::nullopt, .Body = std::string("Bakery")});
    const auto scheduled = parts->Service->Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].Title, "Construction finished");
    EXPECT_EQ(scheduled[0].Text, "Bakery is built and ready to start work.");
}

TEST_F(ProductionNotifications, CancellingByKeyOrByTemplateTakesItBack)
{
    // Two templates under two keys are pending together, so each cancellation must remove its own
    // entry and leave the other. The idle notice also shows that a template can be scheduled
    // without any texts.
    adapter->Schedule(QMX::MapObjects::ProductProcessor::IdleNotificationTemplate, 600, "processor-1", 0, {});
    adapter->Schedule(QMX::MapObjects::Upgradable::NotificationTemplate, 60, "Upgrade",
                      ProductionNotificationPriority::DisplayTimeTicks,
                      {.Title = std::string("Bakery"), .Body = std::nullopt});
    ASSERT_EQ(parts->Service->Scheduled().size(), 2u);
    adapter->CancelByUniqueId("processor-1");
    ASSERT_EQ(parts->Service->Scheduled().size(), 1u);
    EXPECT_EQ(parts->Service->Scheduled()[0].Title, "Bakery is upgraded");
    // The remaining one is taken back by its template alone, without its key "Upgrade".
    adapter->CancelByTemplateId(QMX::MapObjects::Upgradable::NotificationTemplate);
    EXPECT_TRUE(parts->Service->Scheduled().empty());
}

TEST_F(ProductionNotifications, AnUnknownTemplateIsSkipped)
{
    // A template id without a match must neither throw nor leave an entry in the service.
    adapter->Schedule("NoSuchTemplate", 60, "key", 0, {});
    EXPECT_TRUE(parts->Service->Scheduled().empty());
}

} // namespace
