/*
 * Turns a fatal exception into a crash screen, a telemetry event and a restart or quit. Static
 * entry points arm the live handler and rethrow; its next Update logs the exception, the log
 * listener receives it, and ExecuteCrash does the rest. Exceptions logged from elsewhere enter at
 * the listener, so both kinds share one path. Start comes first, since it publishes the instance
 * and installs the listener. gMutex is not recursive, so code that holds it must not call a
 * function that locks it.
 */
#include "core/crash/ExceptionHandler.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "core/crash/CrashServices.hpp"
#include "core/diagnostics/ICrashReportScope.hpp"
#include "core/shared/Errors.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace QMX::Core {

namespace {

const engine::Logger kLog{"Crash"};

// The entry points may be called from any thread.
std::mutex gMutex;
// Set in Start rather than in the constructor. While it is null the crash entry points only
// rethrow, and tags wait in gPendingTags.
ExceptionHandler* gInstance = nullptr;
bool gHasCrashed = false;
std::optional<std::string> gSessionId;
std::vector<std::pair<std::string, std::string>> gPendingTags; // in the order set, one per name
std::function<std::optional<int>(std::exception_ptr)> gErrorCodeReader;

// Rethrows the exception to read its message, since an exception_ptr gives no direct access to it.
// The second string, the stack trace, is empty on every path; a null pointer gives two empty
// strings.
std::pair<std::string, std::string> Describe(std::exception_ptr x)
{
    try {
        if (x) std::rethrow_exception(x);
    } catch (const std::exception& ex) {
        return {ex.what(), std::string()};
    } catch (...) {
        return {"unknown exception", std::string()};
    }
    return {};
}

std::string Lower(std::string s)
{
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Hours are not wrapped into days: 3725 gives "01:02:05", and 360000 gives "100:00:00".
std::string HoursMinutesSeconds(int64_t seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

engine::Task<> CrashAfter(int seconds)
{
    co_await engine::Delay(std::chrono::seconds(seconds));
    throw InvalidOperationError("This is a test exception after " + std::to_string(seconds) + " seconds");
}

} // namespace

ExceptionHandler& BuildCrashScreen(engine::Scene& scene, ExceptionHandlerServices services)
{
    constexpr int kSortingOrder = 32000; // above the loading screen
    // Read before services is moved into the handler below. Without a Localization the labels show
    // their keys.
    const engine::Localization* texts = services.Texts;
    auto text = [texts](const char* key) { return texts ? texts->Get("QMXLang", key) : std::string(key); };
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "ExceptionCanvas", kSortingOrder);
    engine::UiBuilder screen = canvas.Child("CrashScreen");
    screen.Stretch().Image({0.06f, 0.07f, 0.1f, 0.96f});
    engine::UiBuilder panel = screen.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1700, 900}).Image({0.16f, 0.18f, 0.24f, 1});
    panel.Child("Icon").Anchors({0.5f, 1}, {0.5f, 1}).Position({0, -150}).Size({400, 240}).Label("⚠️", 140);
    panel.Child("Title")
        .Anchors({0.5f, 1}, {0.5f, 1})
        .Position({0, -320})
        .Size({1500, 130})
        .Label(text("CrashScreenTitle"), 80, engine::Color::White());
    engine::UiBuilder message = panel.Child("Message");
    message.Anchors({0.5f, 0.5f}, {0.5f, 0.5f})
        .Position({0, -60})
        .Size({1500, 300})
        .Label("", 48, {0.85f, 0.88f, 0.94f, 1});
    // The handler goes on the canvas, not on the screen, so hiding the screen further down leaves
    // the handler's own object active.
    auto& created = canvas.Add<ExceptionHandler>(std::move(services));
    engine::Ref<ExceptionHandler> handler(&created);
    panel
        .AddButton("CloseButton", text("CrashScreenButton"),
                   [handler] {
                       if (handler) handler->CloseButton();
                   },
                   {0.85f, 0.3f, 0.25f, 1})
        .Anchors({0.5f, 0}, {0.5f, 0})
        .Position({0, 130})
        .Size({520, 130});
    created.SetParts(screen.Object(), *message.Get<engine::Text>(), nullptr);
    screen.Object().SetActive(false);
    return created;
}

ExceptionHandler::ExceptionHandler(ExceptionHandlerServices services) : services_(std::move(services)) {}

ExceptionHandler::~ExceptionHandler()
{
    std::lock_guard lock(gMutex);
    // The comparison protects a newer handler: if another Start has replaced the pointer, this one
    // must not clear it.
    if (gInstance == this) gInstance = nullptr;
}

void ExceptionHandler::SetParts(engine::SceneObject& exceptionCanvas, engine::Text& text, engine::Camera* loadingCamera)
{
    exceptionCanvas_ = engine::Ref<engine::SceneObject>(&exceptionCanvas);
    text_ = engine::Ref<engine::Text>(&text);
    loadingCamera_ = engine::Ref<engine::Camera>(loadingCamera);
}

// Arms the handler, then throws on the calling thread, so it never returns. x must hold an
// exception, as std::rethrow_exception requires one. With msg "Login failed" and an exception
// saying "timeout", the summary holds both on two lines, while armedMessage_ is just "timeout" for
// OnLogMessage to compare.
void ExceptionHandler::TryCrashingWithSpecialMessage(const std::string& msg, std::exception_ptr x,
                                                     bool doAttemptToRestart)
{
    {
        std::lock_guard lock(gMutex);
        if (gInstance) {
            const auto [message, stack] = Describe(x);
            gInstance->specialMessage_ = msg;
            gInstance->pendingCrashException_ = x;
            gInstance->doAttemptToRestart_ = doAttemptToRestart;
            gInstance->crashSummary_ = {msg + "\n" + message, stack};
            gInstance->armedMessage_ = message;
        }
    }
    std::rethrow_exception(x);
}

void ExceptionHandler::TryCrashingWithoutRestart(std::exception_ptr x)
{
    {
        std::lock_guard lock(gMutex);
        if (gInstance) {
            const auto [message, stack] = Describe(x);
            gInstance->pendingCrashException_ = x;
            gInstance->doAttemptToRestart_ = false;
            gInstance->crashSummary_ = {message, stack};
            gInstance->armedMessage_ = message;
        }
    }
    std::rethrow_exception(x);
}

void ExceptionHandler::TryCrashingWithSessionError(std::exception_ptr x)
{
    if (!x) x = std::make_exception_ptr(InvalidSessionTokenException());
    std::string message;
    {
        std::lock_guard lock(gMutex);
        // Translate does not lock, so it may run under gMutex; the block ends before the next
        // call, which locks again.
        message = gInstance ? gInstance->Translate("SessionExpiredError", {}) : "SessionExpiredError";
    }
    TryCrashingWithSpecialMessage(message, x, false);
}

// The reader's code wins; failing that, an exception whose message equals
// InternetUnreachableMessage counts as 1024. With a code the text that takes a number is used,
// otherwise the plain one. Without an instance the message stays empty and the exception is still
// rethrown.
void ExceptionHandler::TryCrashingWithNoInternet(std::exception_ptr x)
{
    std::optional<int> code;
    if (gErrorCodeReader) code = gErrorCodeReader(x);
    if (!code && Describe(x).first == InternetUnreachableMessage) code = 1024;
    std::string message;
    {
        std::lock_guard lock(gMutex);
        if (gInstance)
            message = code ? gInstance->Translate("NoInternetConnectionOnStartupWithCode", {std::to_string(*code)})
                           : gInstance->Translate("NoInternetConnectionOnStartup", {});
    }
    TryCrashingWithSpecialMessage(message, x, false);
}

void ExceptionHandler::SetTag(const std::string& tagName, const std::string& tagValue)
{
    std::unique_lock lock(gMutex);
    if (!gInstance) {
        auto it = std::find_if(gPendingTags.begin(), gPendingTags.end(),
                               [&](const auto& tag) { return tag.first == tagName; });
        if (it != gPendingTags.end())
            it->second = tagValue;
        else
            gPendingTags.emplace_back(tagName, tagValue);
        return;
    }
    std::erase_if(gPendingTags, [&](const auto& tag) { return tag.first == tagName; });
    ExceptionHandler* handler = gInstance;
    // ApplyTag calls out to the report scope, so the lock is released first; code there that sets
    // a tag or asks for the session would otherwise block on gMutex.
    lock.unlock();
    handler->ApplyTag(tagName, tagValue);
}

std::optional<std::string> ExceptionHandler::SessionId()
{
    std::lock_guard lock(gMutex);
    return gSessionId;
}

bool ExceptionHandler::HasCrashed()
{
    std::lock_guard lock(gMutex);
    return gHasCrashed;
}

void ExceptionHandler::SetErrorCodeReader(std::function<std::optional<int>(std::exception_ptr)> reader)
{
    gErrorCodeReader = std::move(reader);
}

ExceptionHandler* ExceptionHandler::Instance()
{
    std::lock_guard lock(gMutex);
    return gInstance;
}

void ExceptionHandler::ResetForTests()
{
    std::lock_guard lock(gMutex);
    gHasCrashed = false;
    gSessionId.reset();
    gPendingTags.clear();
    gErrorCodeReader = nullptr;
}

void ExceptionHandler::Start()
{
    std::function<int(int, int)> random = services_.Random;
    if (!random) {
        random = [rng = std::make_shared<std::mt19937>(std::random_device{}())](int min, int max) {
            return std::uniform_int_distribution<int>(min, max - 1)(*rng);
        };
    }
    // The default generator excludes the upper bound, so the first half runs from 1000 to 9989 and
    // the second from 1000 to 9998, for example "4821-7305".
    const std::string sessionId = std::to_string(random(1000, 9990)) + "-" + std::to_string(random(1000, 9999));

    // Logging the fault as an exception sends it to the listener, so a failed task nobody awaits
    // also reaches the crash path.
    previousUnobserved_ = engine::SetUnobservedExceptionHandler([this](std::exception_ptr fault) {
        const auto [message, stack] = Describe(fault);
        kLog.Warning("Unobserved task exception from {Source}. {Exception}", std::string("EngineTasks"), message);
        engine::EngineLog::Exception(fault);
    });
    logListener_ = engine::EngineLog::AddListener([this](const engine::EngineLogEntry& entry) { OnLogMessage(entry); });

    std::vector<std::pair<std::string, std::string>> pending;
    {
        std::lock_guard lock(gMutex);
        gSessionId = sessionId;
        gInstance = this;
        // Copied before the metadata step, because the SetTag calls there erase entries of the
        // same name from gPendingTags.
        pending = gPendingTags;
    }
    ConfigureCrashReportMetadata();
    RegisterCommands();
    // Runs after ConfigureCrashReportMetadata so that a player id set before Start replaces the
    // "n/a" written there. Each name occurs once, so the reverse order does not change the result.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        SetTag(it->first, it->second);
}

void ExceptionHandler::OnDestroy()
{
    logListener_.Reset();
    if (previousUnobserved_) engine::SetUnobservedExceptionHandler(std::move(previousUnobserved_));
    if (services_.Console) {
        for (const char* name : {"error", "errort", "freeze", "freezet"})
            services_.Console->Unregister(name);
    }
    std::lock_guard lock(gMutex);
    if (gInstance == this) gInstance = nullptr;
}

void ExceptionHandler::Update()
{
    std::exception_ptr pending;
    {
        std::lock_guard lock(gMutex); // armed from any thread
        // The exchange hands each armed exception to one Update only. The lock ends before the
        // logging, since the listener that receives the entry locks gMutex itself.
        pending = std::exchange(pendingCrashException_, nullptr);
    }
    if (!pending) return;
    // On the main thread, even when the caller's flow swallowed the exception.
    engine::EngineLog::Exception(pending);
}

void ExceptionHandler::OnLogMessage(const engine::EngineLogEntry& entry)
{
    // The gate for all crashes: other entry types pass by, and with HardCrashOnException off even
    // an armed exception is just logged.
    if (entry.Type != engine::EngineLogType::Exception || !services_.HardCrashOnException) return;
    if (entry.Message.starts_with("NONFATAL_")) {
        kLog.Warning("Crash exception handler skipped non-fatal exception but this should be probably fixed so it "
                     "doesn't happen.");
        return;
    }
    {
        std::lock_guard lock(gMutex);
        // The armed failure reaching the log keeps the summary that names its special message.
        if (!armedMessage_ || entry.Message != *armedMessage_) crashSummary_ = {entry.Message, entry.StackTrace};
    }
    ExecuteCrash();
}

// May run more than once, as every fatal log entry leads here: the screen text is refreshed, but
// the telemetry event goes out once. Autosave is switched off before the screen and telemetry
// work, so state left by the failure is not autosaved meanwhile.
void ExceptionHandler::ExecuteCrash()
{
    {
        std::lock_guard lock(gMutex);
        gHasCrashed = true;
    }
    if (services_.Persistence) services_.Persistence->SetIsAutoSaveEnabled(false);
    if (exceptionCanvas_) exceptionCanvas_->SetActive(true);
    // Fetched before the block below because SessionId takes the same lock.
    const std::string session = SessionId().value_or("");
    std::optional<std::string> special;
    std::pair<std::string, std::string> summary;
    {
        std::lock_guard lock(gMutex);
        // Copies let the translation and the telemetry work on stable strings while another thread
        // may arm a new crash.
        special = specialMessage_;
        summary = crashSummary_;
    }
    const std::string text = special ? Translate("CustomExceptionExitMsg", {*special, session})
                                     : Translate("UnhandledExceptionError", {session});
    if (text_) text_->SetText(text);
    if (services_.Telemetry && !crashEventSent_) {
        // Set before the push, so a fault logged during the push does not send a second event.
        crashEventSent_ = true;
        services_.Telemetry->PushEvent("crash",
                                       {{"session_id", session},
                                        {"crash_message", summary.first.empty() ? "n/a" : summary.first},
                                        {"crash_stack_trace", summary.second.empty() ? "n/a" : summary.second}});
        services_.Telemetry->FlushAndStopProcessing();
    }
    UnloadGameScenes();
}

void ExceptionHandler::UnloadGameScenes()
{
    if (!services_.Scenes) return;
    // Names are collected first because unloading changes the list that the index walks. The
    // bootstrap scene stays, and so does the handler's own scene, which holds the crash screen.
    std::vector<std::string> names;
    for (size_t i = 0; i < services_.Scenes->SceneCount(); ++i) {
        const std::string& name = services_.Scenes->SceneAt(i).Name();
        if (name != BootstrapSceneName && &services_.Scenes->SceneAt(i) != &Object().Scene()) names.push_back(name);
    }
    for (const std::string& name : names)
        services_.Scenes->UnloadScene(name);
    if (loadingCamera_) loadingCamera_->SetEnabled(true);
}

void ExceptionHandler::CloseButton()
{
    if (!services_.Os) return;
    if (doAttemptToRestart_ && services_.Os->TryRestartingApp()) return;
    services_.Os->Quit();
}

bool ExceptionHandler::IsScreenShown() const
{
    return exceptionCanvas_ && exceptionCanvas_->ActiveSelf();
}

std::string ExceptionHandler::ScreenText() const
{
    return text_ ? text_->GetText() : std::string();
}

void ExceptionHandler::ApplyTag(const std::string& name, const std::string& value)
{
    if (!services_.CrashReport) return;
    services_.CrashReport->SetTag(name, value);
    // The player id doubles as the report's user id, so the "n/a" from the metadata step is the
    // user until a real id arrives.
    if (name == PlayerIdKey) services_.CrashReport->SetUserId(value);
}

// Needs gInstance and gSessionId to be set already: without the instance SetTag would only queue,
// and the session tag would be empty.
void ExceptionHandler::ConfigureCrashReportMetadata()
{
    if (services_.CrashReport) services_.CrashReport->ConfigureGlobalScope();
    if (services_.UsePlayerIdentifiers) {
        // The account's id comes through SetTag from the login; until then it is unknown.
        SetTag(PlayerIdKey, "n/a");
        const std::optional<std::string> gameId =
            services_.Persistence ? services_.Persistence->CurrentGameId() : std::nullopt;
        SetTag("dv_game_id", gameId.value_or("n/a"));
    }
    if (services_.UseSessionIdentifiers) SetTag("dv_session_id", SessionId().value_or(""));
    const std::string gpu = Lower(services_.GraphicsDeviceName);
    if (gpu.find("swiftshader") != std::string::npos || gpu.find("emulator") != std::string::npos)
        SetTag("emulator", "true");
    SetTag("env", "REL");
}

void ExceptionHandler::RegisterCommands()
{
    engine::ConsoleRegistry* console = services_.Console;
    if (!console) return;
    console->RegisterString("error", "(WILL CRASH) Create an uncaught exception", [](const std::string& text) {
        throw InvalidOperationError("This is a test exception: " + text);
    });
    console->RegisterInt("errort", "Create an uncaught exception after t seconds", [](int seconds) {
        if (seconds < 0) throw ArgumentOutOfRangeError("t", "The delay cannot be negative.");
        kLog.Debug("Will crash in " + HoursMinutesSeconds(seconds));
        // Nothing awaits the task, so its exception is left to the unobserved handler that Start
        // installs.
        CrashAfter(seconds).Forget();
    });
    // A hung main thread, for testing what notices one; "freezet" ends after the given milliseconds.
    console->Register("freeze", "(WILL CRASH) Create an infinite loop", [] {
        // Reading a volatile counts as a side effect, so the compiler may not drop the endless
        // loop.
        for (volatile bool forever = true; forever;) {
        }
    });
    console->RegisterInt64("freezet", "(WILL CRASH) Create an infinite loop lasting N time", [](int64_t ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<int64_t>(0, ms));
        while (std::chrono::steady_clock::now() < until) {
        }
    });
}

// Without a Localization the key and its arguments are joined by spaces: "UnhandledExceptionError"
// with "4821-7305" gives "UnhandledExceptionError 4821-7305". Callers may hold gMutex, as nothing
// here locks it.
std::string ExceptionHandler::Translate(const std::string& key, std::initializer_list<std::string> args) const
{
    std::vector<engine::LogValue> values;
    for (const std::string& a : args)
        values.push_back(engine::LogValue::From(a));
    if (!services_.Texts) {
        std::string out = key;
        for (const std::string& a : args)
            out += " " + a;
        return out;
    }
    return services_.Texts->Get("QMXLang", key, values);
}

} // namespace QMX::Core
