/*
 * Checks a typed facade over a key-value settings store: which defaults it gives, which key and
 * number each property becomes, and how odd stored values are read. The facade keeps no values, so
 * most tests write through one side and read through the other. Memory stores serve for this, and
 * the last test uses a file to show that values outlast the store object.
 */
#include "core/config/SettingsStorage.hpp"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/time/Clocks.hpp"
#include "support/TestFolder.hpp"

namespace {

using namespace QMX::Core;
using namespace std::chrono_literals;

// Reads from an empty store, so each value is the facade's own fallback and not something written
// earlier.
TEST(SettingsStorage, FreshInstallDefaults)
{
    engine::MemorySettingsStore store;
    const SettingsStorage s(store);
    EXPECT_FLOAT_EQ(s.MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(s.SfxVolume(), 0.5f);
    EXPECT_TRUE(s.MusicToggle());
    EXPECT_TRUE(s.SfxToggle());
    EXPECT_EQ(s.VideoQuality(), QmxVideoQuality::VeryLow);
    EXPECT_EQ(s.SmoothnessPreference(), SmoothnessPreference::Undefined);
    EXPECT_FALSE(s.WereVideoSettingsAutoSet());
    EXPECT_TRUE(s.PlatformAutoLoginEnabled());
    EXPECT_TRUE(s.PlatformLoginRePromptOnce());
    EXPECT_FALSE(s.StoredDeviceId().has_value());
    EXPECT_EQ(s.LastReviewTime().time_since_epoch().count(), 0);
    EXPECT_FALSE(s.HasAskedForNotifications());
}

// Keys and numbers are what existing settings are saved under, uneven spelling included: some have
// spaces, others underscores. Changing one would make players lose that setting.
TEST(SettingsStorage, EachPropertyHasItsKey)
{
    engine::MemorySettingsStore store;
    SettingsStorage s(store);
    s.SetVideoQuality(QmxVideoQuality::High);
    s.SetSmoothnessPreference(SmoothnessPreference::High60);
    s.SetMusicVolume(0.25f);
    s.SetSfxToggle(false);
    s.SetWereVideoSettingsAutoSet(true);
    s.SetPlatformAutoLoginEnabled(false);
    s.SetHasAskedForNotifications(true);
    EXPECT_EQ(store.GetInt("video_quality"), 3);
    EXPECT_EQ(store.GetInt("smoothness"), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("music volume"), 0.25f);
    // The fallback of 9 tells a stored 0 from a missing key.
    EXPECT_EQ(store.GetInt("sfx toggle", 9), 0);
    EXPECT_EQ(store.GetInt("video_autoassign_done"), 1);
    EXPECT_EQ(store.GetInt("platform_auto_login", 9), 0);
    EXPECT_EQ(store.GetInt("asked_for_notifications"), 1);
    // Another facade over the same store agrees: the facade keeps nothing itself.
    EXPECT_EQ(SettingsStorage(store).VideoQuality(), QmxVideoQuality::High);
}

TEST(SettingsStorage, StoredIntegersAsTheyAre)
{
    engine::MemorySettingsStore store;
    const SettingsStorage s(store);
    store.SetInt("music toggle", 2); // any non-zero is true
    EXPECT_TRUE(s.MusicToggle());
    // 0x104 is 260; keeping the low 8 bits leaves 4, which is Uncapped.
    store.SetInt("smoothness", 0x104); // only the low 8 bits count
    EXPECT_EQ(s.SmoothnessPreference(), SmoothnessPreference::Uncapped);
}

// The time in 2100 is above 2,147,483,647 and would not survive a signed 32-bit setting.
TEST(SettingsStorage, LastReviewTimeKeepsSixtyFourBits)
{
    engine::MemorySettingsStore store;
    SettingsStorage s(store);
    struct Case
    {
        int64_t seconds;
    } const cases[] = {{1'700'000'000}, {4'102'444'800 /* 2100 */}, {0}};
    for (const auto& c : cases) {
        // The extra 900 ms must be dropped and not rounded up, since only whole seconds are
        // stored.
        s.SetLastReviewTime(std::chrono::system_clock::time_point(std::chrono::seconds(c.seconds)) + 900ms);
        EXPECT_EQ(s.LastReviewTime().time_since_epoch().count(), c.seconds);
    }
    // A plain integer under the same key replaces the long form and must still be read.
    store.SetInt("last_review_request", 1'600'000'000); // written by an older build
    EXPECT_EQ(s.LastReviewTime().time_since_epoch().count(), 1'600'000'000);
}

TEST(SettingsStorage, DeviceIdIsRandomStoredAndNeverLogged)
{
    // Set up before the first id is made, so that it also catches anything logged during creation.
    engine::ScopedMemorySink sink;
    engine::ManualClock clock;
    engine::MemorySettingsStore a, b;
    const std::string idA = SettingsStorage(a).GetOrCreateDeviceId(clock);
    const std::string idB = SettingsStorage(b).GetOrCreateDeviceId(clock);
    EXPECT_NE(idA, idB);
    // 32 hexadecimal digits, one separator and the ten digits of the creation time in seconds.
    ASSERT_EQ(idA.size(), 32u + 1 + 10);
    // The first character that is not a hexadecimal digit stands at index 32, so the random part
    // is complete and the separator follows it.
    EXPECT_EQ(idA.find_first_not_of("0123456789abcdef"), 32u);
    EXPECT_EQ(idA.substr(33), "1704067200"); // the manual clock's Unix time
    EXPECT_EQ(SettingsStorage(a).GetOrCreateDeviceId(clock), idA);
    EXPECT_EQ(SettingsStorage(a).StoredDeviceId(), idA);
    for (const auto& message : sink->Messages()) {
        // Searches for the random part alone, so a message that shortens the id to it is caught
        // too.
        EXPECT_EQ(message.find(idA.substr(0, 32)), std::string::npos) << message;
        EXPECT_EQ(message.find(idB.substr(0, 32)), std::string::npos) << message;
    }
    a.SetString("device_id", "");
    EXPECT_NE(SettingsStorage(a).GetOrCreateDeviceId(clock), "");
}

TEST(SettingsStorage, WritesSurviveARestart)
{
    const qmxtest::TestFolder folder;
    const auto file = folder / "settings.json";
    {
        engine::FileSettingsStore store(file);
        SettingsStorage::SetStore(&store);
        SettingsStorage::Instance().SetSfxVolume(0.75f);
        SettingsStorage::Instance().SetLastReviewTime(std::chrono::system_clock::time_point(5'000'000'000s));
        // SetStore takes a pointer to a local, so it is cleared before the store is destroyed and
        // Instance would be left pointing at it.
        SettingsStorage::SetStore(nullptr);
    }
    engine::FileSettingsStore reopened(file);
    const SettingsStorage s(reopened);
    EXPECT_FLOAT_EQ(s.SfxVolume(), 0.75f);
    EXPECT_EQ(s.LastReviewTime().time_since_epoch().count(), 5'000'000'000);
}

} // namespace
