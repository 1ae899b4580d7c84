/*
 * Drives an analytics object on a manual clock and a hand-pumped scheduler, and checks what
 * arrives at two recording sinks, one per path. Events pushed while sinks are attached are written
 * to them directly, whereas events pushed without sinks wait in an early queue until a flush after
 * Initialize drains it. Tests call Start themselves, because several push, flush or replace the
 * object first. Sinks record writes and flushes separately, so a test can tell an event's delivery
 * from the periodic, focus-loss and quit flushes.
 */
#include "online/analytics/QmxAnalytics.hpp"

#include <set>
#include <thread>

#include "../backend/OnlineFixture.hpp"
#include "online/analytics/AnalyticsLogQueue.hpp"
#include "online/backend/PlayfabClient.hpp"

namespace QMX::Online::test {

/// Keeps what the path hands it and counts the flushes.
class RecordingSink final : public AnalyticsSink
{
public:
    engine::Task<> ProcessEvents(bool isQuitting) override
    {
        // Notes the quitting flag and finishes without waiting on anything, so the order of flags
        // is the order in which flushes ran.
        flushes.push_back(isQuitting);
        co_return;
    }
    void WriteEvent(const PackedGameEvent& item) override
    {
        // Eight threads push at once in one of the tests, and those pushes can end here, so the
        // vector needs the lock. Tests that read the vector directly do so after the pushing
        // threads have joined.
        std::lock_guard lock(mutex);
        written.push_back(item);
    }
    void DiscardAllPending() override { ++discards; }

    // Copies the names in arrival order, so the ordering tests can compare the whole list with one
    // expected vector.
    std::vector<std::string> Names()
    {
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (auto const& item : written)
            names.push_back(item.Event->Name);
        return names;
    }

    std::mutex mutex;
    std::vector<PackedGameEvent> written;
    std::vector<bool> flushes;
    int discards = 0;
};

class QmxAnalyticsTest : public OnlineFixture
{
protected:
    // Held by pointer so that a test can destroy it to watch its loop end, or replace it with one
    // built with a higher flood limit.
    std::unique_ptr<QmxAnalytics> analytics = std::make_unique<QmxAnalytics>(clock, clock);
    std::shared_ptr<RecordingSink> internal = std::make_shared<RecordingSink>();
    std::shared_ptr<RecordingSink> marketing = std::make_shared<RecordingSink>();

    // May run once per session: a second call throws InvalidOperationException unless EndSession
    // came between.
    void Start(EventLevel level = EventLevel::Telemetry) { analytics->Initialize(level, internal, marketing); }
    // Runs one processing pass to its end instead of waiting for the fifteen-second loop. An
    // exception from the pass is rethrown by Await.
    void Flush(bool quitting = false)
    {
        auto flush = analytics->ExecuteProcessing(quitting);
        Await(flush);
    }
};

TEST_F(QmxAnalyticsTest, EachKindHasItsLevelAndPrivacyAndMarketingGoesToBothPaths)
{
    Start();
    analytics->PushTraceEvent("a_trace");
    analytics->PushTelemetryEvent("a_telemetry");
    analytics->PushActionableEvent("an_action");
    analytics->PushConversionEvent("a_conversion", 2.5);
    // Built by hand because it pairs the Log level with marketing privacy. It shows that privacy
    // picks the path whatever the level: the event is filtered out by level and still written to
    // both sinks.
    analytics->PushEvent(std::make_shared<GameEvent>("a_log_level", EventLevel::Log, AnalyticalPrivacy::Marketing,
                                                     GameEventProperties{}));
    struct Case
    {
        EventLevel level;
        AnalyticalPrivacy privacy;
        bool sent;
    } const cases[] = {
        {EventLevel::Trace, AnalyticalPrivacy::Internal, false},
        {EventLevel::Telemetry, AnalyticalPrivacy::Internal, true},
        {EventLevel::Actionable, AnalyticalPrivacy::Internal, true},
        {EventLevel::Actionable, AnalyticalPrivacy::Marketing, true},
        {EventLevel::Log, AnalyticalPrivacy::Marketing, false},
    };
    // The filter does not hold events back from the sinks. All five are written, although
    // CheckFilter answers false for the trace and log events under the Telemetry level that Start
    // sets by default.
    ASSERT_EQ(internal->written.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        auto const& e = *internal->written[i].Event;
        EXPECT_EQ(e.Level, cases[i].level) << e.Name;
        EXPECT_EQ(e.EventPrivacy, cases[i].privacy) << e.Name;
        EXPECT_EQ(analytics->CheckFilter(e), cases[i].sent) << e.Name;
    }
    // Only the two marketing events reach this sink, so a_conversion is item 3 on the internal
    // path but item 0 here.
    EXPECT_EQ(marketing->Names(), (std::vector<std::string>{"a_conversion", "a_log_level"}));
    EXPECT_NE(&marketing->written[0], &internal->written[3]) << "each path has its own packed copy";
    // The debug line shows the level and then the filter's answer, hence False for a trace event.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "[GE][Trace][False]"));
    EXPECT_THROW(Start(), InvalidOperationException);
}

TEST_F(QmxAnalyticsTest, EventsReadTheSharedContextWhenTheyAreConverted)
{
    Start();
    analytics->CurrentContext().PlayTime = 5;
    // The property flagged Debug is missing from the converted P object, while b and a keep the
    // order in which they were given.
    analytics->PushTelemetryEvent(
        "with_context",
        {{"b", 1}, {"a", "x"}, {"hidden", true, AnalyticalPrivacy::Internal, GameEventPropertyFlags::Debug}});
    auto noContext = std::make_shared<TelemetryEvent>("without_context", GameEventProperties{});
    // Opts this one event out of the context, so its converted form has no C key at all rather
    // than an empty one.
    noContext->SetIncludeContext(false);
    analytics->PushEvent(noContext);
    engine::LogEvent record;
    record.Level = engine::LogLevel::Warning;
    record.Template = "Saving {SaveKey}";
    record.Message = "Saving main";
    record.Properties = {{"SaveKey", engine::LogValue::From("main")}};
    analytics->PushEvent(std::make_shared<LogGameEvent>(record));
    analytics->CurrentContext().PlayTime = 9; // written in place after the push
    analytics->CurrentContext().CurrentRegionId = 4;

    // The context is read here and not at the push: PlayTime was 5 when the event was pushed and 9
    // now, and tp comes out as 9. The keys ridx and rl, which the test leaves alone, appear as
    // null instead of being left out.
    auto data = ConvertEventToDictionary(internal->written[0]);
    EXPECT_EQ(data.dump(),
              R"({"P":{"b":1,"a":"x"},"C":{"tp":9,"ts":0,"tr":0,"rid":4,"ridx":null,"rl":null,"ch":0.0}})");
    EXPECT_FALSE(ConvertEventToDictionary(internal->written[1]).contains("C"));
    // A log event leaves the context out without being told to. Its own log_ fields come first,
    // then the record's properties with their names in snake case, so SaveKey becomes save_key.
    auto logData = ConvertEventToDictionary(internal->written[2]);
    EXPECT_FALSE(logData.contains("C"));
    EXPECT_EQ(logData["P"].dump(),
              R"({"log_msg":"Saving main","log_template":"Saving {SaveKey}","log_level":"Warning","save_key":"main"})");
    EXPECT_EQ(analytics->CurrentContext().CurrentRegionIdProbably(), 4);
}

TEST_F(QmxAnalyticsTest, NamesAreSanitisedWithAWarning)
{
    // Letters are lower-cased, spaces become underscores and other unsuitable characters are
    // dropped. In the last row the hyphen vanishes and the space before the dropped letter stays
    // as a trailing underscore, giving tier2_.
    struct Case
    {
        const char* given;
        const char* name;
        bool warned;
    } const cases[] = {
        {"Region Level Up!", "region_level_up", true},
        {"order_completion", "order_completion", false},
        {"tier-2 Ã", "tier2_", true},
    };
    for (auto const& c : cases) {
        log->Clear();
        // The constructor already cleans the name and logs the warning, so this test needs neither
        // a push nor a sink.
        TraceEvent e(c.given, {});
        EXPECT_EQ(e.Name, c.name);
        EXPECT_EQ(log->Contains(engine::LogLevel::Warning, std::string("Event name '") + c.given +
                                                               "' is not valid. Replacing with '" + c.name + "'."),
                  c.warned)
            << c.given;
    }
}

TEST_F(QmxAnalyticsTest, ConversionValuesAndCurrencies)
{
    Start();
    analytics->PushConversionEvent("negative", -5);
    analytics->PushConversionEvent("lower_case", 3, std::string("usd"), std::string("tx-1"));
    analytics->PushConversionEvent("euro", 4.5, std::string("EUR"), std::nullopt);
    analytics->PushConversionEvent("no_currency", 2, std::nullopt, std::nullopt);
    // The plain auto return type makes this a copy of the event. The reference cast throws
    // std::bad_cast if the event is not a conversion, which fails the test.
    auto conversion = [&](std::size_t i) { return dynamic_cast<const ConversionEvent&>(*marketing->written[i].Event); };
    // A negative value is raised to 0, and the call without a currency argument falls back to USD.
    EXPECT_EQ(conversion(0).ConversionValue, 0);
    EXPECT_EQ(conversion(0).ConversionCurrency, "USD");
    // Currency codes are matched by case, so "usd" is not recognised. The event is still sent with
    // its deduplication id, but its value of 3 becomes 0.
    EXPECT_EQ(conversion(1).ConversionValue, 0);
    EXPECT_EQ(conversion(1).DeduplicationId, "tx-1");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Conversion currency is a recognised currency code"));
    EXPECT_EQ(conversion(2).ConversionValue, 4.5);
    // An explicit nullopt is not the same as leaving the argument out: there is no fallback to
    // USD, the value becomes 0 and an error is logged.
    EXPECT_EQ(conversion(3).ConversionValue, 0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Conversion currency is set"));
    EXPECT_EQ(AdjustRecognizedCurrencies.size(), 159u);
    EXPECT_TRUE(std::is_sorted(AdjustRecognizedCurrencies.begin(), AdjustRecognizedCurrencies.end()));
    EXPECT_EQ(ConvertEventToDictionary(marketing->written[2])["CV"], 4.5);
}

TEST_F(QmxAnalyticsTest, TheFloodLimitDropsPushesPastAThousandInTenMinutes)
{
    Start();
    // The clock stands still during the loop, so all 1001 pushes fall into one window and exactly
    // the last one is dropped.
    for (int i = 0; i < 1001; ++i)
        analytics->PushTraceEvent("flood");
    EXPECT_EQ(internal->written.size(), 1000u);
    EXPECT_EQ(Count(engine::LogLevel::Error, "[GE][DISCARD-THROTTLING] Event was not logged because of spam control."),
              1);
    // Exactly ten minutes is enough for pushes to be accepted again.
    clock.Advance(std::chrono::minutes(10));
    analytics->PushTraceEvent("after_the_window");
    EXPECT_EQ(internal->written.size(), 1001u);
}

TEST_F(QmxAnalyticsTest, TheLoopFlushesEveryFifteenSecondsOfRunningGame)
{
    Start();
    // Moves the clock and the frame time together in 100 ms steps and pumps after each, so a timer
    // fires in the step where it falls due. 14900 ms is 149 steps without a flush, and the 150th
    // brings it.
    auto pumpFor = [&](int64_t ms) {
        for (int64_t t = 0; t < ms; t += 100) {
            clock.Advance(std::chrono::milliseconds(100));
            frames.Advance(0.1);
            scheduler.Pump();
        }
    };
    pumpFor(14900);
    EXPECT_TRUE(internal->flushes.empty());
    pumpFor(100);
    EXPECT_EQ(internal->flushes, (std::vector<bool>{false}));
    EXPECT_EQ(marketing->flushes.size(), 1u);
    pumpFor(15000);
    EXPECT_EQ(internal->flushes.size(), 2u);
    EXPECT_EQ(scheduler.PendingWaits(), 1u) << "one timer between flushes, nothing asked every frame";
    analytics.reset();
    EXPECT_EQ(scheduler.PendingWaits(), 0u) << "the loop ends with its queue";
}

TEST_F(QmxAnalyticsTest, ASessionsEndLetsTheNextSessionStartItWithItsOwnSinks)
{
    Start();
    analytics->PushTelemetryEvent("first_session");
    analytics->FlushAndStopProcessing(); // the first session ended on the crash screen
    // Stopping the processing leaves the loop's timer in place; it takes EndSession to remove it.
    EXPECT_EQ(scheduler.PendingWaits(), 1u);
    analytics->EndSession();
    EXPECT_FALSE(analytics->IsInitialized());
    EXPECT_EQ(scheduler.PendingWaits(), 0u) << "the first session's loop ends with it";

    analytics->PushTelemetryEvent("between");
    auto nextInternal = std::make_shared<RecordingSink>();
    auto nextMarketing = std::make_shared<RecordingSink>();
    analytics->Initialize(EventLevel::Telemetry, nextInternal, nextMarketing);
    analytics->PushTelemetryEvent("second_session");
    Flush();
    EXPECT_EQ(internal->Names(), (std::vector<std::string>{"first_session"})) << "the old sinks hear nothing more";
    // The event pushed between the sessions belongs to the next one. It comes second because it
    // sat in the early queue until the flush, while second_session was written directly.
    EXPECT_EQ(nextInternal->Names(), (std::vector<std::string>{"second_session", "between"}));
    EXPECT_EQ(scheduler.PendingWaits(), 1u) << "one loop, the second session's";
}

TEST_F(QmxAnalyticsTest, FocusLossAndQuitFlushAtOnce)
{
    Start();
    analytics->OnApplicationFocusChanged(true);
    EXPECT_TRUE(internal->flushes.empty()) << "gaining focus does nothing";
    analytics->OnApplicationFocusChanged(false);
    analytics->OnApplicationQuitting();
    // Nothing was pumped, so both flushes started inside the calls themselves. Losing focus passes
    // false and quitting passes true.
    EXPECT_EQ(internal->flushes, (std::vector<bool>{false, true}));
    // Quitting pushes this event itself; losing focus adds none.
    EXPECT_EQ(internal->Names(), (std::vector<std::string>{"session_end"}));
    EXPECT_EQ(internal->written[0].Event->Level, EventLevel::Telemetry);
}

TEST_F(QmxAnalyticsTest, EarlyEventsWaitForTheSinksEvenThroughAnEarlyFlush)
{
    analytics->PushTelemetryEvent("crash");
    analytics->FlushAndStopProcessing(); // the crash screen, before the sinks exist
    // A flush without sinks must not drain the queue, or the crash event would be lost before
    // anything could receive it.
    Flush();
    EXPECT_EQ(analytics->InternalPath().EarlyQueueSize(), 1u) << "the crash event is kept for the sinks";
    analytics->PushTelemetryEvent("refused");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "[GE][DISCARD-STOPPING] Event ["));
    Start();
    Flush();
    EXPECT_EQ(internal->Names(), (std::vector<std::string>{"crash"}));
    // The size is an optional, and an optional holding 0 would count as true. This therefore
    // checks that there is no queue any more, not that it is empty.
    EXPECT_FALSE(analytics->InternalPath().EarlyQueueSize()) << "the early queue is gone once drained";
}

TEST_F(QmxAnalyticsTest, EarlyEventsFollowThoseOfTheFirstFlushWindow)
{
    analytics->PushTelemetryEvent("before_start");
    Start();
    analytics->PushTelemetryEvent("after_start");
    Flush();
    // The later event comes first: it went straight to the sink, while the earlier one waited for
    // the flush. Code that reads the sink cannot take arrival order for push order around the
    // start.
    EXPECT_EQ(internal->Names(), (std::vector<std::string>{"after_start", "before_start"}));
}

TEST_F(QmxAnalyticsTest, PushesFromEightThreadsLoseNothing)
{
    // The limit is the exact number of pushes, one early and 8 times 1000 from the threads. With
    // the default limit the flood control would drop most of them.
    analytics = std::make_unique<QmxAnalytics>(clock, clock, 8001);
    analytics->PushTraceEvent("early");
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Holds the threads back until all have been created, so that their pushes really
            // overlap.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 1000; ++i)
                analytics->PushTelemetryEvent("pushed", {{"thread", t}, {"i", i}});
            // Thread 0 attaches the sinks after its own pushes, while others may still be pushing.
            // Events can thus take either way, through the early queue or directly, and the switch
            // must lose none.
            if (t == 0) analytics->Initialize(EventLevel::Trace, internal, marketing); // in the middle of it all
        });
    go = true;
    for (auto& t : threads)
        t.join();
    Flush();
    EXPECT_EQ(internal->written.size(), 8001u);
    // The total alone would hide one lost event balanced by one written twice. 8000 distinct pairs
    // of thread and index rule that out.
    std::set<std::pair<int, int>> seen;
    for (auto const& item : internal->written)
        if (item.Event->Name == "pushed")
            seen.insert(
                {item.Event->ExtraProperties[0].Value.get<int>(), item.Event->ExtraProperties[1].Value.get<int>()});
    EXPECT_EQ(seen.size(), 8000u);
}

TEST_F(QmxAnalyticsTest, TheLogBridgeIsOnOnlyAtTheLowestLevelAndItsLinesArriveWithoutContext)
{
    std::vector<bool> switched;
    analytics->SetLogBridgeSwitch([&](bool on) { switched.push_back(on); });
    Start(EventLevel::Log);
    QmxAnalytics other(clock, clock);
    other.SetLogBridgeSwitch([&](bool on) { switched.push_back(on); });
    other.Initialize(EventLevel::Trace, nullptr, nullptr);
    // Initialize calls the switch in both cases: with true at the Log level and with false at
    // Trace, the next one up. The second object also shows that null sinks are accepted.
    EXPECT_EQ(switched, (std::vector<bool>{true, false}));

    AnalyticsLogQueue bridge(*analytics);
    engine::LogEvent line;
    line.Message = "Saved";
    line.Template = "Saved";
    bridge.PushLogEvent(line);
    ASSERT_EQ(internal->written.size(), 1u);
    EXPECT_EQ(internal->written[0].Event->Level, EventLevel::Log);
    // Lines that come through the bridge carry no context pointer, unlike events that only opt out
    // when they are converted.
    EXPECT_EQ(internal->written[0].Context, nullptr);
    EXPECT_TRUE(analytics->CheckFilter(*internal->written[0].Event));
}

} // namespace QMX::Online::test
