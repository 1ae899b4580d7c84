/*
 * Checks which analytics push a save event turns into and what reaches the queue with it.
 * PushRecorder stands in for the queue and stores the kind, name and properties of each push. The
 * test sends every case through a new SaveAnalytics adapter and compares the single recorded push
 * with the expected one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game/OnlineAdapters.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"

namespace {

using QMX::Online::GameEventProperties;

/// Which push each event came through, with its properties.
class PushRecorder final : public QMX::Online::IAnalyticsQueue
{
public:
    struct Push
    {
        std::string Kind;
        std::string Name;
        GameEventProperties Properties;
    };
    std::vector<Push> Pushes;

    // The numeric value is dropped, and the overload below drops its two optional strings as well;
    // both record the same kind and cannot be told apart afterwards.
    void PushConversionEvent(const std::string& n, double, GameEventProperties p) override
    {
        Pushes.push_back({"conversion", n, std::move(p)});
    }
    void PushConversionEvent(const std::string& n, double, std::optional<std::string>, std::optional<std::string>,
                             GameEventProperties p) override
    {
        Pushes.push_back({"conversion", n, std::move(p)});
    }
    void PushActionableEvent(const std::string& n, GameEventProperties p) override
    {
        Pushes.push_back({"actionable", n, std::move(p)});
    }
    void PushTelemetryEvent(const std::string& n, GameEventProperties p) override
    {
        Pushes.push_back({"telemetry", n, std::move(p)});
    }
    void PushTraceEvent(const std::string& n, GameEventProperties p) override
    {
        Pushes.push_back({"trace", n, std::move(p)});
    }
    // The event is shared and const, so its name and properties are copied. It is dereferenced
    // unchecked and must not be null.
    void PushEvent(std::shared_ptr<const QMX::Online::GameEvent> e) override
    {
        Pushes.push_back({"event", e->Name, e->ExtraProperties});
    }
};

} // namespace

// The save store names its events only; a rollback is actionable (one player event of its own on the backend),
// the save owned by another account telemetry, each with its properties in order, internal.
TEST(SaveAnalytics, EachEventGoesAtItsLevelWithItsPropertiesInOrder)
{
    // Telemetry picks the adapter method to call, while Kind is the push expected to come out of
    // it.
    struct Case
    {
        bool Telemetry;
        std::string Name;
        QMX::Persistence::EventProperties Properties;
        std::string Kind;
    };
    const std::vector<Case> cases = {
        {false,
         "rollback",
         {{"old_save_hmac", "b2xk"}, {"new_save_hmac", "bmV3"}, {"rollback_tag", "DISCARD_1"}},
         "actionable"},
        {false, "rollback", {{"new_save_hmac", "bmV3"}, {"rollback_tag", "OVERWRITE_2"}}, "actionable"},
        {true,
         "save_error",
         {{"error", "save_owned_by_different_user"}, {"save_owner", "A"}, {"current_user", "B"}},
         "telemetry"},
    };
    for (const Case& c : cases) {
        // Two cases are named "rollback", so the last property's value tells them apart, as in
        // "rollback DISCARD_1". This needs at least one property in each case.
        SCOPED_TRACE(c.Name + " " + c.Properties.back().second);
        PushRecorder queue;
        QMX::App::SaveAnalytics analytics(queue);
        if (c.Telemetry)
            analytics.PushTelemetryEvent(c.Name, c.Properties);
        else
            analytics.PushEvent(c.Name, c.Properties);
        // Exactly one push: none lost, and none sent at a second level as well. The recorder is
        // new for each case, so earlier pushes do not count.
        ASSERT_EQ(queue.Pushes.size(), 1u);
        const PushRecorder::Push& push = queue.Pushes.front();
        EXPECT_EQ(push.Kind, c.Kind);
        EXPECT_EQ(push.Name, c.Name);
        // Equal sizes are required before the loop indexes both lists, and comparing position by
        // position is what checks the order.
        ASSERT_EQ(push.Properties.size(), c.Properties.size());
        for (std::size_t i = 0; i < c.Properties.size(); ++i) {
            EXPECT_EQ(push.Properties[i].Key, c.Properties[i].first);
            EXPECT_EQ(push.Properties[i].Value, c.Properties[i].second);
            EXPECT_EQ(push.Properties[i].Privacy, QMX::Online::AnalyticalPrivacy::Internal);
        }
    }
}
