/*
 * Builds small power supply folders on disk and checks the level and state that SysfsBatteryStatus
 * reads from them. The level is a fraction from 0 to 1, or -1 when it cannot be read. The folders
 * are changed while one object lives, to show that it follows batteries that come and go.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/BatteryStatus.hpp"
#include "support/TestFolder.hpp"

namespace platform {

TEST(SysfsBatteryStatus, ReadsTheBatteryAmongThePowerSupplies)
{
    // Values appear with and without the trailing line break. A capacity of 15 becomes 0.15, while
    // text or an empty line gives -1 without affecting the state, which is read separately.
    struct Case
    {
        const char* capacity;
        const char* status;
        float level;
        BatteryState state;
    } const cases[] = {
        {"15\n", "Discharging\n", 0.15f, BatteryState::Discharging},
        {"15", "Charging", 0.15f, BatteryState::Charging},
        {"100\n", "Full\n", 1.0f, BatteryState::Full},
        {"80\n", "Not charging\n", 0.8f, BatteryState::NotCharging},
        {"0\n", "Unknown\n", 0.0f, BatteryState::Unknown},
        {"150\n", "Discharging\n", 1.0f, BatteryState::Discharging}, // held at a full charge
        {"lots\n", "Discharging\n", -1.0f, BatteryState::Discharging},
        {"\n", "Discharging\n", -1.0f, BatteryState::Discharging},
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps files of the previous one out of the reading.
        qmxtest::TestFolder root;
        // The mains adapter comes first and is no battery.
        root.Write("AC/type", "Mains\n");
        root.Write("AC/online", "1\n");
        root.Write("BAT0/type", "Battery\n");
        root.Write("BAT0/capacity", c.capacity);
        root.Write("BAT0/status", c.status);
        const SysfsBatteryStatus battery(root.Path());
        EXPECT_FLOAT_EQ(battery.BatteryLevel(), c.level) << c.capacity;
        EXPECT_EQ(battery.Status(), c.state) << c.status;
    }
}

TEST(SysfsBatteryStatus, ABatteryTakenOutIsNoLongerReadAndOnePutInIsFound)
{
    qmxtest::TestFolder root;
    root.Write("BAT1/type", "Battery\n");
    root.Write("BAT1/capacity", "40\n");
    // The same object is asked throughout, so a battery found once must not be remembered after
    // its folder is gone.
    const SysfsBatteryStatus battery(root.Path());
    EXPECT_FLOAT_EQ(battery.BatteryLevel(), 0.4f);
    std::filesystem::remove_all(root.Path() / "BAT1");
    EXPECT_EQ(battery.BatteryLevel(), -1.0f) << "the battery's folder went";
    root.Write("BAT2/type", "Battery\n");
    root.Write("BAT2/capacity", "70\n");
    EXPECT_FLOAT_EQ(battery.BatteryLevel(), 0.7f) << "another one came";
}

TEST(SysfsBatteryStatus, NoBatteryReportsNone)
{
    qmxtest::TestFolder root;
    root.Write("AC/type", "Mains\n");
    // A folder without a battery and a folder that does not exist have to give the same answer,
    // without an exception.
    for (const auto& path : {root.Path(), root.Path() / "missing"}) {
        const SysfsBatteryStatus battery(path);
        EXPECT_EQ(battery.BatteryLevel(), -1.0f);
        EXPECT_EQ(battery.Status(), BatteryState::Unknown);
    }
}

} // namespace platform
