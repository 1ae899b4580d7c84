/*
 * Checks what an exception tied to a world region reports: its message combines region id and
 * text, while an inner error is kept separately and written to the log during construction.
 */
#include "world/geodata/WorldgenException.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"

namespace QMX::World {

TEST(WorldgenException, MessageIsTheRegionAndTheGivenTextOnly)
{
    // Must exist before the exceptions are built, because the log entry is written by the
    // constructor.
    engine::ScopedMemorySink log;
    const WorldgenException plain(7, "Failed to place main HQ building because of collision.");
    EXPECT_STREQ(plain.what(), "Region [7]: Failed to place main HQ building because of collision.");
    EXPECT_EQ(plain.RegionId(), 7);

    const WorldgenException withInner(-3, "no road fits", std::out_of_range("index 12"));
    EXPECT_STREQ(withInner.what(), "Region [-3]: no road fits");
    EXPECT_EQ(withInner.RegionId(), -3);
    // The inner error is kept for the log, not folded into the message.
    const auto events = log->Events();
    // Two exceptions were built but one event is expected: without an inner error nothing is
    // logged.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Level, engine::LogLevel::Error);
    EXPECT_EQ(events[0].Message, "Region [-3]: no road fits");
    EXPECT_NE(events[0].Exception.find("index 12"), std::string::npos) << events[0].Exception;
    EXPECT_NE(withInner.InnerError().find("index 12"), std::string::npos);
    EXPECT_TRUE(plain.InnerError().empty());
}

} // namespace QMX::World
