#pragma once
/// The developer console in the window: a Dear ImGui panel toggled with the backquote key, listing the
/// registered commands with their descriptions, running lines with history and completion.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/console_overlay/ImGuiSdlBridge.hpp"

struct ImGuiContext;
struct ImGuiInputTextCallbackData;

namespace engine {

class ConsoleRegistry;
class Input;
class RenderDevice;

class ConsoleOverlay
{
public:
    /// With a window, ImGui's SDL2 platform backend reads its events (ProcessEvent); without one (headless),
    /// input comes from the engine's Input in Update.
    explicit ConsoleOverlay(ConsoleRegistry& registry, SDL_Window* window = nullptr);
    ~ConsoleOverlay();
    ConsoleOverlay(const ConsoleOverlay&) = delete;
    ConsoleOverlay& operator=(const ConsoleOverlay&) = delete;

    bool IsOpen() const { return open_; }
    void SetOpen(bool open);
    void Toggle() { SetOpen(!open_); }

    /// Window builds forward their SDL events here; true when the console took it.
    bool ProcessEvent(const SDL_Event& e);
    /// Builds this frame's panel: the backquote key toggles it; while open, it takes the pointer and keys.
    void Update(const Input& input, float deltaSeconds, int screenWidth, int screenHeight);
    /// Draws the panel built by the last Update over the frame.
    void Render(RenderDevice& device);
    /// Whether the game should leave this frame's input to the console.
    bool WantsInput() const;

    /// Runs a line as if typed and entered.
    void Submit(std::string_view line);
    /// Completes the line as Tab does: the one matching name, or the longest shared start (listing them).
    std::string CompleteLine(std::string_view line);
    /// Steps through the history as the arrow keys do (-1 older, +1 newer); the line to show.
    std::string HistoryStep(int direction);
    const std::vector<std::string>& Output() const { return output_; }

    /// One entry of the panel's command list: the name with its argument hints, and the plain description.
    struct CommandLine
    {
        std::string Head;
        std::string Description;
    };
    std::vector<CommandLine> CommandList() const;
    const std::string& InputLine() const { return input_; }
    int LastDrawCalls() const { return bridge_.LastDrawCalls(); }

private:
    void Build();
    static int InputCallback(ImGuiInputTextCallbackData* data);
    void Print(std::string line);

    ConsoleRegistry& registry_;
    SDL_Window* window_;
    ImGuiContext* context_ = nullptr;
    ImGuiSdlBridge bridge_;
    bool open_ = false;
    bool focusInput_ = false;
    bool scrollToBottom_ = false;
    bool built_ = false;
    std::string input_;
    std::vector<std::string> output_;
    int historyPos_ = -1; // -1: a new line
    // Window keys (SDL scancodes) pressed since the last frame, and releases held back until a frame saw them.
    std::vector<int> pressedSinceFrame_;
    std::vector<int> releaseAfterFrame_;
};

} // namespace engine
