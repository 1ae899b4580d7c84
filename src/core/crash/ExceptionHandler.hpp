#pragma once

/// Ends the session on the crash screen when an exception reaches the engine's log: a translated message
/// with the session id, autosave off, one "crash" event, analytics stopped, the game scenes unloaded. Its
/// button restarts the app or quits. The static entry points arm a specific message and throw on.

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "engine/log/EngineLog.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class Camera;
class ConsoleRegistry;
class Localization;
class MainThreadScheduler;
class SceneManager;
class Text;
} // namespace engine

namespace QMX::Core {

class ICrashPersistence;
class ICrashReportScope;
class ITelemetryQueue;
class IAppLifecycle;

/// The cloud session was lost or taken over.
class InvalidSessionTokenException : public std::runtime_error
{
public:
    InvalidSessionTokenException() : std::runtime_error("The cloud-save session is no longer valid.") {}
    using std::runtime_error::runtime_error;
};

/// What the crash handler is wired to; every pointer may be null where the service does not exist.
struct ExceptionHandlerServices
{
    bool HardCrashOnException = false;
    bool UsePlayerIdentifiers = true;
    bool UseSessionIdentifiers = true;
    const engine::Localization* Texts = nullptr;
    engine::SceneManager* Scenes = nullptr;
    ICrashPersistence* Persistence = nullptr;
    ITelemetryQueue* Telemetry = nullptr;
    IAppLifecycle* Os = nullptr;
    ICrashReportScope* CrashReport = nullptr;
    engine::ConsoleRegistry* Console = nullptr;
    /// Runs work on the main thread after a delay (the "errort" command); none disables the command.
    std::function<void(double seconds, std::function<void()>)> RunLater;
    /// The graphics device's name, for the emulator tag.
    std::string GraphicsDeviceName;
    /// The session id's generator; a fresh random one when none.
    std::function<int(int, int)> Random;
};

class ExceptionHandler final : public engine::Component
{
public:
    static constexpr const char* PlayerIdKey = "dv_player_id";
    static constexpr const char* InternetUnreachableMessage = "Internet unreachable";
    static constexpr const char* BootstrapSceneName = "BootstrapScene";

    explicit ExceptionHandler(ExceptionHandlerServices services);
    ~ExceptionHandler() override;

    /// The crash screen, its message text and the bootstrap scene's camera (may be null).
    void SetParts(engine::SceneObject& exceptionCanvas, engine::Text& text, engine::Camera* loadingCamera);

    // ---- static entry points: arm the handler (if running), then throw x again ----
    [[noreturn]] static void TryCrashingWithSpecialMessage(const std::string& msg, std::exception_ptr x,
                                                           bool doAttemptToRestart);
    [[noreturn]] static void TryCrashingWithSessionError(std::exception_ptr x);
    /// The usual crash screen, whose button quits instead of restarting: for faults a restart would meet again.
    [[noreturn]] static void TryCrashingWithoutRestart(std::exception_ptr x);
    [[noreturn]] static void TryCrashingWithNoInternet(std::exception_ptr x);
    static void SetTag(const std::string& tagName, const std::string& tagValue);
    static std::optional<std::string> SessionId();
    static bool HasCrashed();
    /// Reads a backend error code out of an exception (the backend client's failure); set by the online layer.
    static void SetErrorCodeReader(std::function<std::optional<int>(std::exception_ptr)> reader);
    static ExceptionHandler* Instance();
    /// Forgets the crash and the pending tags (tests only).
    static void ResetForTests();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The crash screen's button.
    void CloseButton();
    /// The engine log's listener.
    void OnLogMessage(const engine::EngineLogEntry& entry);

    const std::optional<std::string>& SpecialMessage() const { return specialMessage_; }
    bool DoAttemptToRestart() const { return doAttemptToRestart_; }
    bool IsScreenShown() const;
    std::string ScreenText() const;

private:
    void ExecuteCrash();
    void ApplyTag(const std::string& name, const std::string& value);
    void ConfigureCrashReportMetadata();
    void RegisterCommands();
    void UnloadGameScenes();
    std::string Translate(const std::string& key, std::initializer_list<std::string> args) const;

    ExceptionHandlerServices services_;
    engine::Ref<engine::SceneObject> exceptionCanvas_;
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::Camera> loadingCamera_;
    std::pair<std::string, std::string> crashSummary_;
    std::optional<std::string> specialMessage_;
    std::optional<std::string> armedMessage_; // the message of the exception an entry point armed
    std::exception_ptr pendingCrashException_;
    bool doAttemptToRestart_ = true;
    bool crashEventSent_ = false;
    engine::EngineLogListener logListener_;
    std::function<void(std::exception_ptr)> previousUnobserved_;
};

/// Builds the crash screen (hidden) on its own canvas above everything, and the handler that owns it, in the
/// bootstrap scene.
ExceptionHandler& BuildCrashScreen(engine::Scene& scene, ExceptionHandlerServices services);

} // namespace QMX::Core
