/*
 * Tests local notifications from the template files to the device: loading, collision rules,
 * posting, the server switch, saving and restoring, console commands and the desktop's own file. A
 * schedule goes through the system to the storage, which decides whether it is accepted, and on to
 * the device service under a hash of its key. Storage and device keep separate lists, and several
 * tests check what happens when the two differ. Times are local clock times worked out from a
 * clock that the tests move by hand. The later tests use the complete desktop set-up, rebuilt to
 * stand for a restart of the game.
 */
#include "online/notifications/NotificationSystem.hpp"
#include "online/notifications/NotificationInstaller.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <list>

#include "../backend/OnlineFixture.hpp"
#include "MemorySettings.hpp"
#include "engine/assets/Definitions.hpp"
#include "online/backend/ServerConfigSystem.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "support/TestFolder.hpp"

namespace QMX::Online::test {

using Persistence::DateTimeOffset;

/// Records every push.
class RecordingQueue final : public IAnalyticsQueue
{
public:
    // The numeric value is dropped; only the name and the properties are kept, as for the other
    // pushes.
    void PushConversionEvent(const std::string& n, double, GameEventProperties p) override { Keep(n, p); }
    void PushConversionEvent(const std::string& n, double, std::optional<std::string>, std::optional<std::string>,
                             GameEventProperties p) override
    {
        Keep(n, p);
    }
    void PushActionableEvent(const std::string& n, GameEventProperties p) override { Keep(n, p); }
    void PushTelemetryEvent(const std::string& n, GameEventProperties p) override { Keep(n, p); }
    void PushTraceEvent(const std::string& n, GameEventProperties p) override { Keep(n, p); }
    void PushEvent(std::shared_ptr<const GameEvent> e) override { Keep(e->Name, e->ExtraProperties); }

    // Entries are in push order, so a test can take back() as the latest event.
    std::vector<std::pair<std::string, GameEventProperties>> Events;

private:
    void Keep(const std::string& n, const GameEventProperties& p) { Events.emplace_back(n, p); }
};

/// The real templates from the assets, the desktop service, a clock at 18:00 local (UTC+2).
class NotificationSystemTest : public OnlineFixture
{
protected:
    // These are the project's real asset files, so changing a template's title, text or channel
    // there can fail the tests that compare the exact words.
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    NotificationLibrary library;
    ServerConfigSystem config{bus};
    engine::ConsoleRegistry console;
    RecordingQueue analytics;
    MemorySettings settings;
    // Declared before the storage and the system, so it is destroyed after them. The system holds
    // a reference to it.
    platform::DesktopNotificationService device;
    std::unique_ptr<NotificationStorage> storage;
    std::unique_ptr<DeviceNotificationSystem> system;

    // Texts are loaded before the library, which takes them as input, and the storage exists
    // before the system that refers to it.
    void SetUp() override
    {
        OnlineFixture::SetUp();
        bus.Declare<Persistence::SaveSignal>(); // the save store's, which the notifications' storage hears
        bus.Declare<Persistence::LoadSignal>();
        clock.SetUtcOffset(std::chrono::minutes(120));
        // With the 120-minute offset set above, local time is 18:00 on 22 July 2023. The posting
        // test schedules for 18:30 that evening, half an hour ahead.
        clock.SetUtcNow(std::chrono::system_clock::time_point(std::chrono::seconds(1'690'041'600))); // 16:00Z
        texts.LoadFromAssets(assets);
        library = LoadNotificationLibrary(assets, texts);
        config.Initialize();
        storage = std::make_unique<NotificationStorage>(bus, clock);
        storage->Initialize();
        system = std::make_unique<DeviceNotificationSystem>(library, *storage, config, &console, clock, analytics,
                                                            "device-1234", device, texts, settings);
        system->Initialize();
    }
    void TearDown() override
    {
        // The system goes before the base fixture is taken down. The storage and the device are
        // still alive at this point.
        system.reset();
        OnlineFixture::TearDown();
    }

    // Gives a local time that many seconds from the clock's present time, so the same argument
    // means a later moment after an Advance. At the start In(3600) is 19:00 local.
    DateTimeOffset In(int64_t seconds) const
    {
        auto now = LocalNow(clock);
        return {now.Ticks + seconds * DateTimeOffset::TicksPerSecond, now.OffsetMinutes};
    }
    // Delivers one server value as a data update, then pumps the scheduler so that work queued by
    // the update is done before the test goes on.
    void ServerSays(const std::string& value)
    {
        config.OnPlayfabDataUpdated({{{"CFG_NoNotifications", value}}, {}});
        scheduler.Pump();
    }
    // Lists the keys in storage order, with an entry that has no key shown as an empty text.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (auto const& n : storage->GetAllNotifications())
            keys.push_back(n.UniqueId.value_or(""));
        return keys;
    }
};

// The hash is the number a notification has on the device, and later runs cancel by it. It
// therefore has to stay the same between builds, which the fixed value for "abc" pins down.
TEST(NotificationKeyHash, PairDjb2WithItsVector)
{
    EXPECT_EQ(HashNotificationKey("abc"), 1099313834);
    EXPECT_EQ(HashNotificationKey("abc"), HashNotificationKey(std::u16string_view(u"abc")));
    // The length is passed explicitly because a view made from the literal alone would itself end
    // at the zero, and the test would then prove nothing about the hash.
    EXPECT_EQ(HashNotificationKey(std::u16string_view(u"ab\0cd", 5)), HashNotificationKey("ab"))
        << "the walk stops at a code unit 0";
    // With no characters both halves keep their start value of 5381. The sum is worked out in
    // unsigned numbers, which wrap on overflow, where signed overflow would be undefined.
    EXPECT_EQ(HashNotificationKey(""), static_cast<int32_t>(5381u + 5381u * 1566083941u));
    EXPECT_NE(HashNotificationKey("BuildingCompleted_7"), HashNotificationKey("BuildingCompleted_8"));
}

TEST_F(NotificationSystemTest, TheLibraryLoadsEveryTemplateWithItsTextsAndChannels)
{
    EXPECT_EQ(library.Channels.size(), 3u);
    for (auto const* t :
         {&library.TestNotification, &library.DailyBoxReset, &library.TrainingReminder, &library.CompletedDelivery,
          &library.CompletedOrder, &library.CompletedUpgrade, &library.CompletedBuilding, &library.FactoriesIdle,
          &library.StorageFull, &library.FortuneTellerReady}) {
        // Ends the test at a missing template, before the lines below would follow a null pointer.
        ASSERT_TRUE(*t);
        EXPECT_FALSE(texts.Get((*t)->Title.Table, (*t)->Title.Key).empty()) << (*t)->Id;
        EXPECT_FALSE((*t)->SmallIconId.empty()) << (*t)->Id;
    }
    EXPECT_EQ(library.CompletedOrder->ToString(), "Progress completed_order");
    EXPECT_EQ(device.Channels().size(), 3u) << "channels registered at start-up";
    EXPECT_EQ(device.Channels().at("map_events").Importance, 2) << "a silent channel is low importance";
}

// Works on a copy of the definitions in a temporary folder, so the real assets stay untouched. The
// error must name both the file and the field, so that whoever edits the assets can find the
// mistake.
TEST_F(NotificationSystemTest, ABrokenLibraryNamesItsFileAndField)
{
    qmxtest::TestFolder folder;
    std::filesystem::copy(assets.Root() / "Definitions", folder / "Definitions",
                          std::filesystem::copy_options::recursive);
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before the library is loaded from it.
    std::ofstream(folder / "Definitions/Notifications/Templates/StorageFull.json")
        << R"({"Id":"storage_full","Title":{"Table":"Notifications","Key":"StorageFull_Title"},"Channel":"nowhere",)"
           R"("Group":3,"UniqueReplacementPolicy":0,"SmallIconId":"x"})";
    engine::AssetStore broken(folder.Path());
    try {
        LoadNotificationLibrary(broken, texts);
        FAIL() << "an unknown channel must not load";
    } catch (const engine::DefinitionError& e) {
        EXPECT_EQ(e.Field(), "Channel");
        EXPECT_NE(std::string(e.what()).find("StorageFull.json"), std::string::npos) << e.what();
    }
}

// A new schedule can clash in two ways: over its unique key, settled by the policy, and over its
// exclusion group, settled by the group priority. Each case runs a list of schedules and checks
// which were accepted and which keys remain.
TEST_F(NotificationSystemTest, CollisionAndExclusionRules)
{
    using P = NotificationUniqueReplacementPolicy;
    using G = NotificationExclusionGroup;
    auto make = [](const char* id, P policy, G group, int32_t priority) {
        NotificationDefinition d;
        d.Id = id;
        d.UniqueReplacementPolicy = policy;
        d.Group = group;
        d.GroupPriority = priority;
        return d;
    };
    // Two different priorities are in play. The one here is passed with the schedule and decides
    // between equal keys under the Prioritized policy; the group priority is part of the
    // definition.
    struct Schedule
    {
        NotificationDefinition def;
        const char* key;
        int64_t priority;
        bool accepted;
    };
    struct Case
    {
        const char* what;
        std::vector<Schedule> schedules;
        // The expected keys are in storage order, so a case also fails if the right entries are
        // left in the wrong order.
        std::vector<std::string> left;
    } const cases[] = {
        {"newer replaces older",
         {{make("a", P::NewerReplacesOlder, G::None, 0), "k", 0, true},
          {make("b", P::NewerReplacesOlder, G::None, 0), "k", 0, true}},
         {"k"}},
        {"older stays",
         {{make("a", P::OlderStays, G::None, 0), "k", 0, true}, {make("b", P::OlderStays, G::None, 0), "k", 0, false}},
         {"k"}},
        {"prioritized: lower refused, equal and higher replace",
         {{make("a", P::Prioritized, G::None, 0), "k", 5, true},
          {make("a", P::Prioritized, G::None, 0), "k", 4, false},
          {make("a", P::Prioritized, G::None, 0), "k", 5, true},
          {make("a", P::Prioritized, G::None, 0), "k", 9, true}},
         {"k"}},
        {"a lower group priority is refused and leaves the unique-key entry",
         {{make("daily2", P::NewerReplacesOlder, G::Daily, 2), "d", 0, true},
          {make("daily1", P::NewerReplacesOlder, G::Daily, 1), "d", 0, false}},
         {"d"}},
        {"an equal or higher group priority evicts",
         {{make("daily2", P::NewerReplacesOlder, G::Daily, 2), "d1", 0, true},
          {make("other", P::NewerReplacesOlder, G::None, 0), "x", 0, true},
          {make("daily3", P::NewerReplacesOlder, G::Daily, 2), "d2", 0, true}},
         {"x", "d2"}},
        {"group None never evicts",
         {{make("a", P::NewerReplacesOlder, G::None, 9), "a", 0, true},
          {make("b", P::NewerReplacesOlder, G::None, 0), "b", 0, true}},
         {"a", "b"}},
        {"an unknown policy refuses",
         {{make("a", P::NewerReplacesOlder, G::None, 0), "k", 0, true},
          {make("b", static_cast<P>(7), G::None, 0), "k", 0, false}},
         {"k"}},
    };
    // In the refused group case "daily2" holds key "d" with group priority 2. "daily1" comes with
    // the same key and priority 1; its policy alone would let it replace the entry, but the group
    // refuses it first and "d" stays as it was.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate table for each case keeps entries from leaking into the next one. The
        // fixture's system works on another storage, so nothing here reaches the device.
        NotificationStorage table(bus, clock);
        int removed = 0;
        auto sub = table.OnNotificationRemoved.Subscribe([&](const StoredNotification&) { ++removed; });
        int accepted = 0;
        for (auto const& s : c.schedules) {
            EXPECT_EQ(table.TrySchedule(s.def, s.key, s.priority, In(3600)), s.accepted) << s.def.Id;
            accepted += s.accepted;
        }
        std::vector<std::string> left;
        for (auto const& n : table.GetAllNotifications())
            left.push_back(n.UniqueId.value_or(""));
        EXPECT_EQ(left, c.left);
        // Each accepted entry is either still there or was reported as removed. In the prioritized
        // case three are accepted and one is left, so two removals must have been signalled. A
        // refused schedule must signal none.
        EXPECT_EQ(removed, accepted - static_cast<int>(left.size()));
    }
    // The unknown policy matters only on a collision: the first schedule of that case is accepted,
    // and the second, with policy 7 on the same key, is refused with this error.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "NOTF: Unknown unique replacement policy: 7"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Verbose, "because of exclusion group Daily"));
}

TEST_F(NotificationSystemTest, AScheduleIsPostedUnderTheKeysHashAtTheLocalClockTime)
{
    // The first member is left empty, and the second supplies the building's name for the body
    // text.
    NotificationTextArgs args{std::nullopt, std::vector<engine::LogValue>{engine::LogValue::From("Sawmill")}};
    DateTimeOffset at = DateTimeOffset::FromCivil(2023, 7, 22, 18, 30, 0, 0, 120);
    system->ScheduleNotification(library.CompletedBuilding.get(), at, "BuildingCompleted_12", 7, &args);
    ASSERT_EQ(device.Scheduled().size(), 1u);
    auto posted = device.Scheduled()[0];
    // The device knows the notification only by this hash, so the key alone is enough to cancel it
    // later.
    EXPECT_EQ(posted.Id, HashNotificationKey("BuildingCompleted_12"));
    // The device gets the wall-clock time. 18:30 at UTC+2 is posted as the ticks of 18:30, not of
    // 16:30.
    EXPECT_EQ(posted.FireTimeTicks, DateTimeOffset::FromCivil(2023, 7, 22, 18, 30, 0).Ticks) << "18:30 stays 18:30";
    EXPECT_EQ(posted.Title, "Construction finished");
    EXPECT_EQ(posted.Text, "Sawmill is built and ready to start work.");
    EXPECT_EQ(posted.ChannelId, "progress");
    EXPECT_EQ(posted.IntentData, R"({"ChannelId":"progress","TemplateName":"completed_building"})");
    ASSERT_EQ(analytics.Events.size(), 1u);
    auto const& [name, props] = analytics.Events[0];
    EXPECT_EQ(name, "notification");
    std::vector<std::string> keys;
    for (auto const& p : props)
        keys.push_back(p.Key);
    // The order is checked as well as the names, because this test and later ones pick properties
    // by position, such as the device id at index 4.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"action", "platform", "channel_id", "template_id", "device_id", "unique_key"}));
    const std::string deviceId = props[4].Value.get<std::string>();
    EXPECT_EQ(deviceId.size(), 32u);
    EXPECT_EQ(deviceId.find("device-1234"), std::string::npos) << "the id that logs a player in is never sent";

    system->CancelByUniqueId("BuildingCompleted_12");
    EXPECT_TRUE(device.Scheduled().empty()) << "a cancel reaches the device";
    // No group is not a group that can be cancelled: the call logs an error.
    system->CancelByExclusionGroup(NotificationExclusionGroup::None);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Cannot cancel by exclusion group None."));
    // A key made only of spaces is refused with an exception.
    EXPECT_THROW(system->ScheduleNotification(library.StorageFull.get(), at, "  ", 0), std::exception);
}

// The first data says "True", which is not the exact word "true", so the switch stays off and
// "order_1" is accepted. The "true" that follows comes too late, since only the first data counts.
TEST_F(NotificationSystemTest, TheServerKillSwitchStopsSchedulesButNotCancels)
{
    system->ScheduleNotification(library.StorageFull.get(), In(600), "mine_1", 0);
    ServerSays("True");
    system->ScheduleNotification(library.CompletedOrder.get(), In(600), "order_1", 0);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"mine_1", "order_1"})) << "only the exact word switches it off";
    ServerSays("true");
    EXPECT_FALSE(system->AreNotificationsDisabledByServer()) << "the switch is read once, with the first data";
}

// Here the first data already says "true". What was scheduled before stays in the list and can
// still be cancelled, while a new schedule is refused with a log line.
TEST_F(NotificationSystemTest, TheSwitchReadWithTheFirstDataRefusesLaterSchedules)
{
    system->ScheduleNotification(library.StorageFull.get(), In(600), "before", 0);
    ServerSays("true");
    EXPECT_TRUE(system->AreNotificationsDisabledByServer());
    system->ScheduleNotification(library.StorageFull.get(), In(600), "mine_1", 0);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"before"}));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Information, "NOTF: Notifications are disabled by server."));
    system->CancelByUniqueId("before");
    EXPECT_TRUE(Keys().empty()) << "cancels still work";
    EXPECT_TRUE(device.Scheduled().empty());
}

TEST_F(NotificationSystemTest, TheSaveKeepsOnlyWhatIsStillToComeAndALoadRestoresIt)
{
    system->ScheduleNotification(library.StorageFull.get(), In(60), "soon", 0);
    system->ScheduleNotification(library.DailyBoxReset.get(), In(3600), "later", 0);
    // Two minutes on, "soon" (due after 60 seconds) has passed and "later" (due after 3600) has
    // not, so only "later" belongs in the save.
    clock.Advance(std::chrono::seconds(120));
    // Through the signals the save store fires.
    Persistence::SaveModel save;
    // Cleared first, so that finding it filled afterwards proves the storage answered the signal.
    save.NotificationSystem = nullptr;
    bus.Fire(Persistence::SaveSignal{&save});
    ASSERT_TRUE(save.NotificationSystem) << "the save fills the notifications' branch";
    // Goes through real bytes and back, so a field that the serializer loses would show up in the
    // checks below.
    auto bytes = Persistence::SaveSerializer::Serialize(*save.NotificationSystem);
    auto read = Persistence::SaveSerializer::Deserialize<Persistence::NotificationSystemSaveModel>(bytes);
    ASSERT_TRUE(read.StoredNotifications);
    ASSERT_EQ(read.StoredNotifications->size(), 1u) << "a notification whose time has passed is left out";
    EXPECT_EQ((*read.StoredNotifications)[0]->UniqueId, "later");
    EXPECT_EQ((*read.StoredNotifications)[0]->TemplateId, "daily_box_reset");
    EXPECT_EQ((*read.StoredNotifications)[0]->ExclusionGroup, 1);

    // A restart: a fresh storage and device, the save loaded, then a cancel by key reaches the device.
    NotificationStorage restored(bus, clock);
    restored.Initialize();
    Persistence::SaveModel loaded;
    loaded.NotificationSystem = Persistence::Box<Persistence::NotificationSystemSaveModel>(read);
    bus.Fire(Persistence::LoadSignal{&loaded});
    ASSERT_EQ(restored.GetAllNotifications().size(), 1u);
    EXPECT_EQ(restored.GetAllNotifications()[0].DisplayTimeLocal, storage->GetAllNotifications()[1].DisplayTimeLocal);
    Persistence::SaveModel empty;
    empty.NotificationSystem = nullptr;
    // Called directly on the restored storage. A save with no notification branch means nothing is
    // known, not that nothing is scheduled, so the list must keep its one entry.
    restored.OnLoad(empty);
    EXPECT_EQ(restored.GetAllNotifications().size(), 1u) << "a save without the branch leaves the list";
}

// The command schedules two notifications around the given time: for 30 seconds, the test one at
// 29 and the daily one at 31. The number is also part of both keys.
TEST_F(NotificationSystemTest, ConsoleCommandsScheduleTheTestPairAndListThem)
{
    auto run = [&](const std::string& line) { return console.Execute(line); };
    EXPECT_TRUE(run("notifications_list").Ok);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Information, "NOTF: No notifications scheduled."));
    EXPECT_TRUE(run("notification 30").Ok);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"test30test", "test30daily"}));
    auto const& all = storage->GetAllNotifications();
    EXPECT_EQ(all[0].DisplayTimeLocal.Ticks - LocalNow(clock).Ticks, 29 * DateTimeOffset::TicksPerSecond);
    EXPECT_EQ(all[1].DisplayTimeLocal.Ticks - LocalNow(clock).Ticks, 31 * DateTimeOffset::TicksPerSecond);
    EXPECT_EQ(all[0].TemplateId, "test_notification");
    EXPECT_EQ(all[1].TemplateId, "daily_box_reset");

    // Goes straight to the storage, past the system that would have posted it on the device.
    storage->TrySchedule(*library.FactoriesIdle, "lost_one", 0, In(10)); // stored, never posted
    // After 30 seconds the entries due at 10 and 29 have passed, and the one due at 31 has a
    // second left.
    clock.Advance(std::chrono::seconds(30));                             // past the test one
    auto lines = system->ListNotifications();
    // One heading and three entries. They are listed by time, so "lost_one" comes first although
    // it was stored last.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NOTF: Scheduled notifications (3):");
    // rfind with position 0 can match only at the very start, which makes this a test for the
    // beginning of the line.
    EXPECT_EQ(lines[1].rfind("NOTF: PAST: (factories_idle: lost_one", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("NOTF: PAST: (test_notification: test30test", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("NOTF:   OK: (daily_box_reset: test30daily", 0), 0u) << lines[3];
    // Cancelled on the device alone, so the storage still lists it. A coming entry that the device
    // does not know is shown as LOST and logged as a warning; a past one is simply PAST.
    device.Cancel(HashNotificationKey("test30daily"));
    EXPECT_EQ(system->ListNotifications()[3].rfind("NOTF: LOST: ", 0), 0u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "NOTF: LOST: (daily_box_reset: test30daily"));
}

// "notification 5" gives one notification due after 4 seconds and one after 6. The clock stops
// exactly on each time, so a notification counts as due at its own moment and not only after it.
TEST_F(NotificationSystemTest, ANotificationDueWhileTheGameRunsIsShownAndReported)
{
    console.Execute("notification 5");
    clock.Advance(std::chrono::seconds(4));
    EXPECT_EQ(device.ShowDue(LocalNow(clock).Ticks), 1);
    ASSERT_EQ(device.Shown().size(), 1u);
    EXPECT_EQ(device.Shown()[0].Title, "Test notification");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Information,
                              "Notification shown: Test notification - This notification was scheduled from the "
                              "developer console. (progress)"));
    // The schedules pushed events of their own earlier, so the report of the showing is the last
    // one.
    auto const& [name, props] = analytics.Events.back();
    EXPECT_EQ(name, "notification");
    EXPECT_EQ(props[0].Value, "receive");
    EXPECT_EQ(props[3].Value, "test_notification");
    // On receipt the key is reported as the hash the device knows, not as the text "test5test".
    EXPECT_EQ(props[5].Value, std::to_string(HashNotificationKey("test5test")));
    EXPECT_EQ(props[6].Value, "runtime");
    clock.Advance(std::chrono::seconds(2));
    EXPECT_EQ(device.ShowDue(LocalNow(clock).Ticks), 1);
    EXPECT_EQ(device.ShowDue(LocalNow(clock).Ticks), 0) << "each is shown once";
}

// The first answer is a refusal, and it still counts as having asked. The second request completes
// without reaching the device and without another analytics event, since the settings remember the
// first.
TEST_F(NotificationSystemTest, ThePermissionIsAskedOncePerInstallation)
{
    device.SetPermissionAnswer(platform::PermissionStatus::DeniedDontAskAgain);
    auto first = system->RequestPermissions();
    Await(first);
    auto second = system->RequestPermissions();
    Await(second);
    EXPECT_EQ(device.PermissionRequests(), 1);
    ASSERT_EQ(analytics.Events.size(), 1u);
    EXPECT_EQ(analytics.Events[0].first, "notification_permission");
    EXPECT_EQ(analytics.Events[0].second[0].Value, "denied_dont_ask_again");
    EXPECT_EQ(settings.GetInt("asked_for_notifications", 0), 1);
}

} // namespace QMX::Online::test

namespace QMX::Online::test {

TEST_F(NotificationSystemTest, TheDesktopPartsShowWhatComesDueEachFrame)
{
    // A console of its own makes the command go to the parts built here and not to the fixture's
    // system, which registered with the other console.
    engine::ConsoleRegistry ownConsole;
    auto parts = MakeDesktopNotifications(assets, texts, bus, config, &ownConsole, clock, analytics, settings, "d");
    ownConsole.Execute("notification 2");
    parts->Ticker->Tick();
    EXPECT_TRUE(parts->Service->Shown().empty());
    // "notification 2" falls due after 1 and 3 seconds. At 3 seconds both are due, and a single
    // tick shows both.
    clock.Advance(std::chrono::seconds(3));
    parts->Ticker->Tick();
    EXPECT_EQ(parts->Service->Shown().size(), 2u);
}

} // namespace QMX::Online::test

namespace QMX::Online::test {

// A phone keeps what was scheduled while the game is closed; the desktop keeps it in its file, so a save's
// notifications are still scheduled after a restart, with the texts they were posted with.
TEST_F(NotificationSystemTest, TheDesktopKeepsWhatIsScheduledAcrossRunsAsAPhoneDoes)
{
    qmxtest::TestFolder folder{"notifications"};
    const std::filesystem::path file = folder / "scheduled-notifications.json";
    // A list keeps its elements in place as it grows, so the console address given to an earlier
    // run stays valid. A vector could move them.
    std::list<engine::ConsoleRegistry> consoles; // one per run, as each run has its own
    auto run = [&] {
        return MakeDesktopNotifications(assets, texts, bus, config, &consoles.emplace_back(), clock, analytics,
                                        settings, "d", file);
    };
    Persistence::SaveModel save;
    {
        // The block ends the first run, destroying its parts before the second run opens the same
        // file.
        auto first = run();
        NotificationTextArgs building;
        building.BodyArgs = std::vector<engine::LogValue>{engine::LogValue(std::string("Beetroot Farm"))};
        first->System->ScheduleNotification(library.CompletedBuilding.get(), In(3600), "BuildingCompleted_7", 0,
                                            &building);
        first->System->ScheduleNotification(library.StorageFull.get(), In(30), "extractor-3", 0);
        // Both notifications are still to come at this moment, so both go into the save.
        first->Storage->OnSave(save);
    }
    clock.Advance(std::chrono::seconds(60)); // closed while the storage filled up

    auto second = run();
    second->Storage->OnLoad(save);
    const std::vector<std::string> listed = second->System->ListNotifications();
    // A heading and two entries: the storage one, due after 30 seconds, has passed, and the
    // building, due after an hour, has not.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[1].rfind("NOTF: PAST: ", 0), 0u) << listed[1];
    EXPECT_EQ(listed[2].rfind("NOTF:   OK: ", 0), 0u) << listed[2] << ": not LOST after the restart";
    const std::vector<platform::LocalNotification> scheduled = second->Service->Scheduled();
    // Still two, as no tick has yet sorted out the overdue one.
    ASSERT_EQ(scheduled.size(), 2u);
    const auto built = std::find_if(scheduled.begin(), scheduled.end(),
                                    [](auto& n) { return n.Id == HashNotificationKey("BuildingCompleted_7"); });
    ASSERT_NE(built, scheduled.end());
    // The second run was never given the building's name, so the finished text must have come from
    // the file.
    EXPECT_EQ(built->Text, "Beetroot Farm is built and ready to start work.");

    // What came due while the game was closed counts as displayed then, not as shown now.
    int toasts = 0;
    engine::Subscription shown =
        second->Service->NotificationShown().Subscribe([&](const platform::LocalNotification&) { ++toasts; });
    second->Ticker->Tick();
    // The overdue notification goes to the displayed list without a signal, so the player gets no
    // burst of old messages on starting the game.
    EXPECT_EQ(toasts, 0);
    EXPECT_TRUE(second->Service->Shown().empty());
    ASSERT_EQ(second->Service->Displayed().size(), 1u);
    EXPECT_EQ(second->Service->Displayed()[0].Id, HashNotificationKey("extractor-3"));

    // Cancelling by key after the restart reaches the device, and the next run finds nothing.
    second->System->CancelByUniqueId("BuildingCompleted_7");
    EXPECT_TRUE(second->Service->Scheduled().empty());
    // Drops the subscription before the service it listens to is destroyed on the next line.
    shown = {};
    second.reset();
    // The temporary run lives to the end of this statement, long enough to read the file. It is
    // empty only if the cancel above was written there too.
    EXPECT_TRUE(run()->Service->Scheduled().empty());
}

// A file that cannot be read must not stop the start: the device begins with an empty list, logs a
// warning and keeps the old content under a new name.
TEST_F(NotificationSystemTest, AnUnreadableDeviceFileIsKeptAsideAndNothingIsScheduled)
{
    qmxtest::TestFolder folder{"notifications"};
    const std::filesystem::path file = folder / "scheduled-notifications.json";
    std::ofstream(file) << R"({"Scheduled": [{"Id": "not a number"}]})";
    engine::ConsoleRegistry ownConsole;
    auto parts =
        MakeDesktopNotifications(assets, texts, bus, config, &ownConsole, clock, analytics, settings, "d", file);
    EXPECT_TRUE(parts->Service->Scheduled().empty());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "cannot be read"));
    std::ifstream kept(folder / "scheduled-notifications.json.corrupt");
    // The stream iterators read each character as it is, spaces included, so the comparison shows
    // that the kept file is byte for byte the one written above.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), R"({"Scheduled": [{"Id": "not a number"}]})");
    // The device goes on with a new list.
    parts->System->ScheduleNotification(library.DailyBoxReset.get(), In(60), "later", 0);
    EXPECT_TRUE(std::filesystem::exists(file));
}

} // namespace QMX::Online::test
