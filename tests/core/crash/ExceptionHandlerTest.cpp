/*
 * Runs the crash handler against real scenes, texts, UI and console, with recording fakes for
 * saving, telemetry, restarting and crash tags. A fatal exception in the engine log turns autosave
 * off, queues one crash event, unloads the game scene and shows a screen whose button restarts or
 * quits. The TryCrashing entry points throw to their caller at once, and the screen follows in the
 * next frame. The handler keeps static state, so the fixture resets it around each test.
 */
#include "core/crash/ExceptionHandler.hpp"

#include <filesystem>
#include <regex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/crash/CrashServices.hpp"
#include "core/diagnostics/ICrashReportScope.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/text/UiResources.hpp"

namespace {

using QMX::Core::ExceptionHandler;

struct RecordingPersistence final : QMX::Core::ICrashPersistence
{
    // Empty means that nobody has touched autosave, which a plain bool could not tell from false.
    std::optional<bool> autosave;
    void SetIsAutoSaveEnabled(bool enabled) override { autosave = enabled; }
    std::optional<std::string> CurrentGameId() const override { return "game-1"; }
};

struct RecordingTelemetry final : QMX::Core::ITelemetryQueue
{
    std::vector<std::pair<std::string, std::vector<QMX::Core::TelemetryProperty>>> events;
    bool stopped = false;
    void PushEvent(const std::string& name, std::vector<QMX::Core::TelemetryProperty> props) override
    {
        // Events pushed after the stop are discarded, so a handler that stopped telemetry before
        // queuing its crash event would fail the tests.
        if (!stopped) events.emplace_back(name, std::move(props));
    }
    void FlushAndStopProcessing() override { stopped = true; }
};

struct RecordingOs final : QMX::Core::IAppLifecycle
{
    bool restartAllowed = true;
    int restarts = 0, quits = 0;
    bool TryRestartingApp() override
    {
        // Counts successful restarts; a refused attempt leaves the number as it was.
        if (restartAllowed) ++restarts;
        return restartAllowed;
    }
    void Quit() override { ++quits; }
};

struct RecordingScope final : QMX::Core::ICrashReportScope
{
    std::map<std::string, std::string> tags;
    std::string user;
    void ConfigureGlobalScope() override {}
    void SetTag(const std::string& k, const std::string& v) override { tags[k] = v; }
    void SetUserId(const std::string& id) override { user = id; }
};

struct Crash : ::testing::Test
{
    engine::Localization texts;
    engine::SceneManager scenes;
    engine::UiResources resources;
    engine::UiSystem ui;
    engine::ConsoleRegistry console;
    RecordingPersistence persistence;
    RecordingTelemetry telemetry;
    RecordingOs os;
    RecordingScope scope;
    // Null until Start has run, and replaced by each further Start.
    ExceptionHandler* handler = nullptr;

    void SetUp() override
    {
        ExceptionHandler::ResetForTests();
        // The tests log exceptions on purpose, which would otherwise be echoed to stderr. The
        // setting is global, so TearDown turns it back on.
        engine::EngineLog::SetEchoToStderr(false);
        // The pixel test renders at this size, and its coordinates depend on it.
        engine::Screen::SetSize(640, 360);
        texts.LoadFromAssets(engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets"));
    }
    void TearDown() override
    {
        // The services handed to the crash screen point at members of this fixture, so the scenes
        // are unloaded while those members still exist.
        scenes.UnloadAll();
        ExceptionHandler::ResetForTests();
        engine::EngineLog::SetEchoToStderr(true);
    }
    void Start(bool hardCrash = true, std::string gpu = "llvmpipe")
    {
        QMX::Core::ExceptionHandlerServices s;
        s.HardCrashOnException = hardCrash;
        s.Texts = &texts;
        s.Scenes = &scenes;
        s.Persistence = &persistence;
        s.Telemetry = &telemetry;
        s.Os = &os;
        s.CrashReport = &scope;
        s.Console = &console;
        s.GraphicsDeviceName = std::move(gpu);
        // The crash screen lives in BootstrapScene, which survives a crash; MainScene plays the
        // game that gets unloaded.
        handler = &QMX::Core::BuildCrashScreen(scenes.CreateScene("BootstrapScene"), std::move(s));
        scenes.CreateScene("MainScene");
        Frame();
    }
    // The scenes update before the UI, so the UI sees what they changed in the same frame, and the
    // end-of-frame work comes last.
    void Frame()
    {
        scenes.Update();
        scenes.LateUpdate();
        ui.Update(1.0f / 60);
        scenes.EndOfFrame();
    }
    // Dereferences without a check, so call it after Start, when an id exists.
    std::string Session() const { return *ExceptionHandler::SessionId(); }
};

TEST_F(Crash, PlainExceptionShowsTheMessageAndStopsTheGame)
{
    Start();
    EXPECT_FALSE(handler->IsScreenShown());
    // Logging the exception is the whole trigger: no handler method is called and no frame runs
    // before the effects are checked.
    engine::EngineLog::Exception(std::runtime_error("boom"));
    EXPECT_TRUE(ExceptionHandler::HasCrashed());
    EXPECT_TRUE(handler->IsScreenShown());
    // An empty optional is not equal to false, so this also fails if autosave was left alone.
    EXPECT_EQ(persistence.autosave, false);
    EXPECT_NE(handler->ScreenText().find("Session: " + Session()), std::string::npos);
    ASSERT_EQ(telemetry.events.size(), 1u);
    EXPECT_EQ(telemetry.events[0].first, "crash");
    // Properties are read by position: the session id comes first and the message second, so
    // reordering them breaks these checks.
    EXPECT_EQ(telemetry.events[0].second[0], (QMX::Core::TelemetryProperty{"session_id", Session()}));
    EXPECT_EQ(telemetry.events[0].second[1].second, "boom");
    EXPECT_EQ(telemetry.events[0].second[2].second, "n/a");
    EXPECT_TRUE(telemetry.stopped);
    EXPECT_EQ(scenes.GetSceneByName("MainScene"), nullptr);
    EXPECT_NE(scenes.GetSceneByName("BootstrapScene"), nullptr);

    engine::EngineLog::Exception(std::runtime_error("again"));
    EXPECT_EQ(telemetry.events.size(), 1u) << "one crash event per run";

    handler->CloseButton();
    EXPECT_EQ(os.restarts, 1) << "a plain crash tries to restart";
    // Refusing the restart makes the second press fall through to Quit.
    os.restartAllowed = false;
    handler->CloseButton();
    EXPECT_EQ(os.quits, 1) << "and quits when the restart is refused";
}

TEST_F(Crash, NoInternetEntryPointCarriesTheCodeAndQuits)
{
    Start();
    // The reader turns an exception into a numeric code; the 4 has to turn up in the text expected
    // below.
    ExceptionHandler::SetErrorCodeReader([](std::exception_ptr) -> std::optional<int> { return 4; });
    try {
        ExceptionHandler::TryCrashingWithNoInternet(std::make_exception_ptr(std::runtime_error("login failed")));
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "login failed") << "the exception goes on to the caller";
    }
    EXPECT_FALSE(handler->IsScreenShown());
    Frame(); // the armed failure reaches the log on the main thread
    EXPECT_TRUE(handler->IsScreenShown());
    // The text is nested: the no-internet message with its code becomes the first argument of the
    // exit message, and the session id the second.
    const std::string expected =
        texts.Format("QMXLang", "CustomExceptionExitMsg",
                     texts.Format("QMXLang", "NoInternetConnectionOnStartupWithCode", "4"), Session());
    EXPECT_EQ(handler->ScreenText(), expected);
    handler->CloseButton();
    // Restarting is still allowed by the fake here, so quitting is the handler's choice for this
    // failure and not a fallback.
    EXPECT_EQ(os.restarts, 0);
    EXPECT_EQ(os.quits, 1);
}

TEST_F(Crash, SpecialMessageWithRestartRestartsFromTheButton)
{
    Start();
    // The final argument, true, lets the button restart after a special message.
    EXPECT_THROW(ExceptionHandler::TryCrashingWithSpecialMessage(
                     "GPG_AUTH_CODE_FAILURE", std::make_exception_ptr(std::runtime_error("empty code")), true),
                 std::runtime_error);
    Frame();
    EXPECT_EQ(handler->ScreenText(),
              texts.Format("QMXLang", "CustomExceptionExitMsg", "GPG_AUTH_CODE_FAILURE", Session()));
    // Telemetry gets the special message and the exception's own text joined by a newline, while
    // the screen shows the special message without the cause.
    EXPECT_EQ(telemetry.events.at(0).second[1].second, "GPG_AUTH_CODE_FAILURE\nempty code");
    handler->CloseButton();
    EXPECT_EQ(os.restarts, 1);
    EXPECT_EQ(os.quits, 0);
}

TEST_F(Crash, EntryPointsBeforeTheHandlerStartsOnlyThrow)
{
    // Start is not called in this test, so there is no handler to arm; the exception still reaches
    // the caller and nothing counts as a crash.
    EXPECT_THROW(ExceptionHandler::TryCrashingWithNoInternet(std::make_exception_ptr(std::runtime_error("x"))),
                 std::runtime_error);
    EXPECT_FALSE(ExceptionHandler::HasCrashed());
}

TEST_F(Crash, InternetUnreachableMeans1024OnlyInThatExactCase)
{
    Start();
    struct Case
    {
        const char* message;
        std::string expected;
    };
    for (const Case& c :
         {Case{"Internet unreachable", texts.Format("QMXLang", "NoInternetConnectionOnStartupWithCode", "1024")},
          Case{"internet unreachable", texts.Get("QMXLang", "NoInternetConnectionOnStartup")}}) {
        EXPECT_THROW(
            ExceptionHandler::TryCrashingWithNoInternet(std::make_exception_ptr(std::runtime_error(c.message))),
            std::runtime_error);
        // The message is set during the call, so it can be read without running a frame, and the
        // second case replaces the first.
        EXPECT_EQ(handler->SpecialMessage(), c.expected) << c.message;
    }
}

TEST_F(Crash, SessionErrorWithoutExceptionThrowsAnInvalidSessionToken)
{
    Start();
    // A null pointer holds nothing to rethrow, so the handler has to supply an exception of its
    // own.
    EXPECT_THROW(ExceptionHandler::TryCrashingWithSessionError(nullptr), QMX::Core::InvalidSessionTokenException);
    EXPECT_EQ(handler->SpecialMessage(), texts.Get("QMXLang", "SessionExpiredError"));
    EXPECT_FALSE(handler->DoAttemptToRestart());
}

TEST_F(Crash, NonFatalAndSwitchedOffChangeNothing)
{
    // Each round tests one way out: with hard crashes on, the NONFATAL_ message is let through;
    // with them off, an ordinary exception is.
    for (const bool hardCrash : {true, false}) {
        Start(hardCrash);
        engine::EngineLog::Exception(std::runtime_error(hardCrash ? "NONFATAL_SaveIntegrity" : "boom"));
        EXPECT_FALSE(handler->IsScreenShown());
        EXPECT_TRUE(telemetry.events.empty());
        EXPECT_FALSE(ExceptionHandler::HasCrashed());
        // Clears the scenes so that the next round starts with a new handler.
        scenes.UnloadAll();
    }
}

TEST_F(Crash, TagsSetEarlyAreAppliedAtStartLastValueWins)
{
    // No scope is connected yet, so these values have to be kept until Start and then replayed.
    ExceptionHandler::SetTag("quality", "low");
    ExceptionHandler::SetTag("quality", "high");
    ExceptionHandler::SetTag(ExceptionHandler::PlayerIdKey, "P-7");
    Start(true, "Google SwiftShader");
    EXPECT_EQ(scope.tags["quality"], "high");
    EXPECT_EQ(scope.tags["dv_player_id"], "P-7") << "the replay runs after the placeholder";
    // The player id is passed on twice, as a tag and as the scope's user.
    EXPECT_EQ(scope.user, "P-7");
    EXPECT_EQ(scope.tags["dv_game_id"], "game-1");
    EXPECT_EQ(scope.tags["dv_session_id"], Session());
    // Expected for the SwiftShader device name given to Start above.
    EXPECT_EQ(scope.tags["emulator"], "true");
    EXPECT_EQ(scope.tags["env"], "REL");
}

TEST_F(Crash, SessionIdIsTwoGroupsOfFourDigits)
{
    for (int i = 0; i < 20; ++i) {
        Start();
        const std::string id = Session();
        // Must stop on a mismatch, because the conversion below needs four digits at the front.
        ASSERT_TRUE(std::regex_match(id, std::regex("[0-9]{4}-[0-9]{4}"))) << id;
        EXPECT_LT(std::stoi(id.substr(0, 4)), 9990);
        scenes.UnloadAll();
    }
}

TEST_F(Crash, ConsoleErrorCommandsCrash)
{
    Start();
    engine::ScopedMemorySink log;
    // The command raises the test exception, so it reports failure and the crash screen appears in
    // the same call.
    EXPECT_FALSE(console.Execute("error hello").Ok);
    EXPECT_TRUE(handler->IsScreenShown());
    EXPECT_NE(telemetry.events.at(0).second[1].second.find("This is a test exception: hello"), std::string::npos);
    // These two are looked up but not run.
    EXPECT_TRUE(console.Has("errort"));
    EXPECT_TRUE(console.Has("freeze"));
    EXPECT_TRUE(console.Execute("freezet 1").Ok);
}

TEST_F(Crash, HeadlessFrameShowsTheCrashScreen)
{
    Start();
    engine::EngineLog::Exception(std::runtime_error("boom"));
    // Gives the UI a frame to take in the screen that the crash has just shown before it is
    // rendered.
    Frame();
    auto device = engine::RenderDevice::CreateOffscreen(640, 360);
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    auto at = [&](int x, int y) {
        // Rows are 640 pixels of three bytes, so pixel (5, 5) starts at (5 * 640 + 5) * 3 = 9615.
        const size_t i = (static_cast<size_t>(y) * 640 + x) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    const auto corner = at(5, 5);
    EXPECT_LT(corner[0], 40) << "the game is covered";
    // The button: 520x130 reference pixels, 130 above the panel's bottom (panel 900 high, centred).
    const auto button = at(265, static_cast<int>(180 + (450 - 130) * 0.25f)); // left of its label
    // The sampled row is 180 + 320 * 0.25 = 260, where 180 is the middle of the screen; high red
    // with low blue marks the button's colour.
    EXPECT_GT(button[0], 150);
    EXPECT_LT(button[2], 120);
    int bright = 0;
    // Scans row 180 + 60 * 0.25 = 195 for pixels with both red and green above 150. More than 10
    // among the 360 sampled count as written text.
    for (int x = 140; x < 500; ++x) {
        const auto p = at(x, static_cast<int>(180 + 60 * 0.25f));
        bright += p[0] > 150 && p[1] > 150;
    }
    EXPECT_GT(bright, 10) << "the message is written";
    // Without the variable, the test leaves no picture behind.
    if (const char* keep = std::getenv("QMX_KEEP_SCREENSHOTS"))
        device->SavePng(std::filesystem::path(keep) / "crash.png");
}

} // namespace
