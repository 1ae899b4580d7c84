/*
 * Pins down the table of analytics events and the way properties are built from it. FindEvent,
 * MakeProperties and MakeProperty all look an event up by name, and the order of its keys matters,
 * because MakeProperties pairs values with keys by position. A change to the number of events, or
 * to the kind, keys or privacy of one listed here, has to be made in this test too.
 */
#include "online/analytics/EventVocabulary.hpp"

#include <gtest/gtest.h>

namespace QMX::Online::test {

TEST(EventVocabulary, ThirtyNineEventsWithTheirKindsAndKeysInOrder)
{
    auto events = EventVocabulary();
    ASSERT_EQ(events.size(), 39u);
    // The table has to stay ordered by name, so a new event goes in at its place and not at the
    // end. Equal neighbours would pass this check.
    EXPECT_TRUE(
        std::is_sorted(events.begin(), events.end(), [](auto const& a, auto const& b) { return a.Name < b.Name; }));
    // Joins the keys with commas, so that one text comparison covers their names, their number and
    // their order.
    auto keys = [](const EventDefinition* d) {
        std::string text;
        for (auto k : d->Keys)
            text += (text.empty() ? "" : ",") + std::string(k);
        return text;
    };
    struct Case
    {
        const char* name;
        EventKind kind;
        const char* keys;
        AnalyticalPrivacy privacy;
    } const cases[] = {
        {"ad_view", EventKind::Conversion, "ad_category", AnalyticalPrivacy::Internal},
        {"adjust_attribution", EventKind::Actionable,
         "tracker,tracker_token,network,campaign,adgroup,creative,cost_type,cost_amt,cost_cur",
         AnalyticalPrivacy::Internal},
        {"drop_stash", EventKind::TraceOrTelemetry, "action,rarity,type", AnalyticalPrivacy::Internal},
        {"notification", EventKind::Telemetry,
         "action,platform,channel_id,template_id,device_id,unique_key,receive_kind", AnalyticalPrivacy::Internal},
        {"order_reroll", EventKind::Telemetry, "category,power,requirements,rerolled_xp,rerolled_coins,diamonds_spent",
         AnalyticalPrivacy::Internal},
        {"region_state_change", EventKind::Conversion, "action,region_id,region_order_index,region_expansion_distance",
         AnalyticalPrivacy::Marketing},
        {"session_end", EventKind::Telemetry, "", AnalyticalPrivacy::Internal},
        {"store_purchase_rm", EventKind::Conversion,
         "package_id,store_id,value_cents,value_local,currency,special_id,special_group,special_priority,"
         "special_seconds_since_reveal,special_hot_trigger",
         AnalyticalPrivacy::Marketing},
        {"tutorial", EventKind::ActionableOrTelemetry, "id,part_index,action", AnalyticalPrivacy::Internal},
        {"unlock", EventKind::Actionable, "scope,id,type", AnalyticalPrivacy::Marketing},
        {"wholesaler_sale", EventKind::TraceOrTelemetry, "action,type,amount,diamonds_spent,granted_coins",
         AnalyticalPrivacy::Internal},
    };
    for (auto const& c : cases) {
        const EventDefinition* d = FindEvent(c.name);
        // Stops the test on a missing event, because the checks below dereference d.
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->Kind, c.kind) << c.name;
        EXPECT_EQ(keys(d), c.keys) << c.name;
        EXPECT_EQ(d->PropertyPrivacy, c.privacy) << c.name;
    }
    auto benchmark = FindEvent("benchmark");
    // With the 21 technical keys checked below, benchmark has 21 + 4 = 25 keys.
    ASSERT_EQ(benchmark->Keys.size(), TechnicalPropertyKeys().size() + 4);
    EXPECT_EQ(benchmark->Keys.front(), "device_name");
    EXPECT_EQ(benchmark->Keys.back(), "benchmark_fps");
    EXPECT_EQ(FindEvent("performance_sample_pip")->Keys.back(), "pip_duration");
    EXPECT_EQ(TechnicalPropertyKeys().size(), 21u);
    EXPECT_EQ(FindEvent("no_such_event"), nullptr);
    for (auto const& e : events)
        EXPECT_EQ(SanitizeName(std::string(e.Name)), e.Name) << "names are already lower snake case";
}

TEST(EventVocabulary, PropertiesAreBuiltFromTheEventsKeys)
{
    // Values are matched with keys by position: 12 is the second value and lands on region_id, the
    // second key. The privacy comes from the event's definition, not from the caller.
    auto properties = MakeProperties("region_state_change", {"first_pick", 12, 0, 1.5});
    ASSERT_EQ(properties.size(), 4u);
    EXPECT_EQ(properties[1].Key, "region_id");
    EXPECT_EQ(properties[1].Privacy, AnalyticalPrivacy::Marketing);
    // Fewer values than keys are allowed and give a shorter list. Too many values throw, since
    // there is no key left for them, and so does an unknown event name.
    EXPECT_EQ(MakeProperties("task_spawned", {"deliver"}).size(), 1u);
    EXPECT_THROW(MakeProperties("task_spawned", {"deliver", 1, 2}), std::invalid_argument);
    EXPECT_THROW(MakeProperties("nope", {}), std::invalid_argument);
    // Here the key is given by name and has to match one of the event's keys in full:
    // diamonds_spent does, the shorter diamonds throws.
    EXPECT_EQ(MakeProperty("processing", "diamonds_spent", 3).Key, "diamonds_spent");
    EXPECT_THROW(MakeProperty("processing", "diamonds", 3), std::invalid_argument);
}

} // namespace QMX::Online::test
