/*
 * Draws a drop-down console with ImGui in a context of its own and runs what is typed through the
 * command registry. Update takes input, opens or closes the console and builds one ImGui frame;
 * Render then draws that frame. With an SDL window, ImGui gets its input from ProcessEvent;
 * without one, Update copies the engine's input state. An entered line goes from Build to Submit,
 * whose results land in the bounded output list that the next frame shows. Each call into ImGui
 * first switches to this context and afterwards restores the one before.
 */
#include "engine/console_overlay/ConsoleOverlay.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderDevice.hpp"

namespace engine {

namespace {

constexpr std::size_t kMaxOutput = 500;
// Includes the terminating zero, so an input line holds up to 511 bytes.
constexpr std::size_t kLineCapacity = 512;

/// Keeps ImGui pointed at this overlay's context for one call.
class ContextScope
{
public:
    // Scopes can nest, as when ProcessEvent calls WantsInput: each one puts back the context it
    // found.
    explicit ContextScope(ImGuiContext* c) : previous_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

struct KeyPair
{
    ImGuiKey_ imgui;
    KeyCode engine;
};

// Serves twice: the constructor declares these engine codes as ImGui's key indices, and Update
// without a window writes the key states at the same indices. A key missing here does not reach
// ImGui in that mode.
constexpr KeyPair kKeys[] = {
    {ImGuiKey_Tab, KeyCode::Tab},
    {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
    {ImGuiKey_RightArrow, KeyCode::RightArrow},
    {ImGuiKey_UpArrow, KeyCode::UpArrow},
    {ImGuiKey_DownArrow, KeyCode::DownArrow},
    {ImGuiKey_PageUp, KeyCode::PageUp},
    {ImGuiKey_PageDown, KeyCode::PageDown},
    {ImGuiKey_Home, KeyCode::Home},
    {ImGuiKey_End, KeyCode::End},
    {ImGuiKey_Delete, KeyCode::Delete},
    {ImGuiKey_Backspace, KeyCode::Backspace},
    {ImGuiKey_Enter, KeyCode::Return},
    {ImGuiKey_Escape, KeyCode::Escape},
};

// Longest common start of the names without regard to case, spelled as in the first name. Each
// name can only shorten it: "spawn_enemy" and "Spawn_item" agree on six characters and give
// "spawn_".
std::string SharedPrefix(const std::vector<std::string>& names)
{
    if (names.empty()) return {};
    std::string p = names.front();
    for (const auto& n : names) {
        std::size_t k = 0;
        while (k < p.size() && k < n.size() &&
               std::tolower(static_cast<unsigned char>(p[k])) == std::tolower(static_cast<unsigned char>(n[k])))
            ++k;
        p.resize(k);
    }
    return p;
}

} // namespace

ConsoleOverlay::ConsoleOverlay(ConsoleRegistry& registry, SDL_Window* window) : registry_(registry), window_(window)
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written next to the game
    io.LogFilename = nullptr;
    for (const auto& k : kKeys)
        io.KeyMap[k.imgui] = static_cast<int>(k.engine);
    // Noto Sans when the system has it, else ImGui's own small font.
    FontLibrary fonts;
    if (auto file = fonts.FileOf(FontFace::Regular)) io.Fonts->AddFontFromFileTTF(file->string().c_str(), 22.0f);
    if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 4;
    // Comes after the fonts are added, since the texture is made from the font atlas.
    bridge_.CreateFontTexture();
    if (window_) ImGui_ImplSDL2_InitForSDLRenderer(window_);
    ImGui::SetCurrentContext(previous);
}

ConsoleOverlay::~ConsoleOverlay()
{
    ContextScope scope(context_);
    // The backend keeps its state in the current context, so it shuts down before that context is
    // destroyed.
    if (window_) ImGui_ImplSDL2_Shutdown();
    ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(context_);
}

void ConsoleOverlay::SetOpen(bool open)
{
    if (open == open_) return;
    open_ = open;
    if (open) focusInput_ = true;
}

bool ConsoleOverlay::ProcessEvent(const SDL_Event& e)
{
    if (!window_ || !open_) return false;
    ContextScope scope(context_);
    if (e.type == SDL_KEYDOWN) {
        const int key = e.key.keysym.scancode;
        pressedSinceFrame_.push_back(key);
        // A new press cancels a release still waiting. Down, up, down within one frame therefore
        // leaves the key held, as it really is.
        std::erase(releaseAfterFrame_, key);
    } else if (e.type == SDL_KEYUP && std::find(pressedSinceFrame_.begin(), pressedSinceFrame_.end(),
                                                e.key.keysym.scancode) != pressedSinceFrame_.end()) {
        // Pressed and released before ImGui's next frame: it would never see the key down, so the release waits
        // until that frame has been built.
        releaseAfterFrame_.push_back(e.key.keysym.scancode);
        return WantsInput();
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    return WantsInput();
}

bool ConsoleOverlay::WantsInput() const
{
    if (!open_) return false;
    ContextScope scope(context_);
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui works these flags out when a frame starts, so the answer reflects the last Update, not
    // an event that has just been passed in.
    return io.WantCaptureKeyboard || io.WantCaptureMouse || io.WantTextInput;
}

void ConsoleOverlay::Update(const Input& input, float deltaSeconds, int screenWidth, int screenHeight)
{
    ContextScope scope(context_);
    const bool toggled = input.GetKeyDown(KeyCode::BackQuote);
    if (toggled) Toggle();
    ImGuiIO& io = ImGui::GetIO();
    if (window_) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        // ImGui needs a positive time step, so a paused or first frame with zero counts as 1/60
        // second.
        io.DeltaTime = deltaSeconds > 0 ? deltaSeconds : 1.0f / 60;
        if (open_) {
            // Engine input is bottom-left based; ImGui's is top-left.
            const Vec2 m = input.MousePosition();
            // At a screen height of 720, an engine y of 700 becomes 20, close to the top edge.
            io.MousePos = ImVec2(m.x, static_cast<float>(screenHeight) - m.y);
            for (int b = 0; b < 3; ++b)
                io.MouseDown[b] = input.GetMouseButton(b);
            io.MouseWheel = input.MouseScrollDelta().y;
            for (const auto& k : kKeys)
                io.KeysDown[static_cast<int>(k.engine)] = input.GetKey(k.engine);
            io.KeyCtrl = input.GetKey(KeyCode::LeftControl) || input.GetKey(KeyCode::RightControl);
            io.KeyShift = input.GetKey(KeyCode::LeftShift) || input.GetKey(KeyCode::RightShift);
            std::string typed = input.InputString();
            // The toggle key is not part of a command.
            typed.erase(std::remove(typed.begin(), typed.end(), '`'), typed.end());
            // Text from the frame of the toggle is dropped as a whole, so the key press that opens
            // the console types nothing.
            if (!toggled && !typed.empty()) io.AddInputCharactersUTF8(typed.c_str());
        } else {
            // This position is ImGui's mark for "no mouse". Clearing buttons and keys as well
            // keeps anything held at closing from still being down when the console opens again.
            io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            for (bool& d : io.MouseDown)
                d = false;
            for (bool& d : io.KeysDown)
                d = false;
        }
    }
    // The frame runs even while closed, only without a window in it, so ImGui's input state keeps
    // advancing.
    ImGui::NewFrame();
    if (open_) Build();
    ImGui::Render();
    built_ = true;
    // The frame just built has seen these keys down, so the releases held back by ProcessEvent can
    // take effect for the next one.
    for (const int key : releaseAfterFrame_)
        io.KeysDown[key] = false;
    releaseAfterFrame_.clear();
    pressedSinceFrame_.clear();
}

void ConsoleOverlay::Render(RenderDevice& device)
{
    if (!built_ || !open_) return;
    ContextScope scope(context_);
    bridge_.Render(device.Sdl(), ImGui::GetDrawData());
}

void ConsoleOverlay::Print(std::string line)
{
    output_.push_back(std::move(line));
    // Drops the oldest lines first; the 501st line pushes out one.
    if (output_.size() > kMaxOutput) output_.erase(output_.begin(), output_.begin() + (output_.size() - kMaxOutput));
    scrollToBottom_ = true;
}

// Echoes the line, runs it and prints the message one output line at a time, so the output limit
// counts real lines. "a\nb\n" gives "a" and "b", with no empty line for the final break. Each line
// of a failure gets "! " in front, which Build looks for to colour it.
void ConsoleOverlay::Submit(std::string_view line)
{
    historyPos_ = -1;
    if (line.find_first_not_of(' ') == std::string_view::npos) return;
    Print("> " + std::string(line));
    const ConsoleResult r = registry_.Execute(line);
    std::string_view msg = r.Message;
    while (!msg.empty()) {
        const std::size_t nl = msg.find('\n');
        Print((r.Ok ? "" : "! ") + std::string(msg.substr(0, nl)));
        if (nl == std::string_view::npos) break;
        msg.remove_prefix(nl + 1);
    }
}

// One entry per registration, so a name with several parameter counts appears once for each. A
// command "give" taking text and an int gets the head "give <text> <int>".
std::vector<ConsoleOverlay::CommandLine> ConsoleOverlay::CommandList() const
{
    std::vector<CommandLine> list;
    for (const ConsoleCommand* c : registry_.Commands()) {
        CommandLine line{c->Name, ConsoleDescription(*c)};
        for (ConsoleArgType t : c->Params)
            line.Head += " " + std::string(ConsoleArgTypeHint(t));
        list.push_back(std::move(line));
    }
    return list;
}

// Returns the text that replaces the input line. A single match is completed with a space, ready
// for arguments. Several matches are printed, and the line grows to their shared prefix: "sp" with
// "spawn_enemy" and "spawn_item" becomes "spawn_". If that is no longer than what was typed, the
// typed text and its case stay.
std::string ConsoleOverlay::CompleteLine(std::string_view line)
{
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos) return std::string(line); // arguments are not completed
    const auto names = registry_.Complete(line);
    if (names.empty()) return std::string(line);
    if (names.size() == 1) return names.front() + " ";
    std::string list;
    for (const auto& n : names)
        list += (list.empty() ? "" : "  ") + n;
    Print(list);
    const std::string prefix = SharedPrefix(names);
    return prefix.size() > line.size() ? prefix : std::string(line);
}

// A position of -1 means no entry is selected. With three entries, going up visits 2, 1, 0 and
// stays at 0; going down from 2 returns to -1 and an empty line. Submit resets the position, so
// the next step up starts at the newest entry.
std::string ConsoleOverlay::HistoryStep(int direction)
{
    const auto& history = registry_.History();
    if (history.empty()) return input_;
    const int n = static_cast<int>(history.size());
    if (direction < 0)
        historyPos_ = historyPos_ < 0 ? n - 1 : std::max(0, historyPos_ - 1);
    else if (historyPos_ >= 0)
        historyPos_ = historyPos_ + 1 >= n ? -1 : historyPos_ + 1;
    return historyPos_ < 0 ? std::string() : history[static_cast<std::size_t>(historyPos_)];
}

// ImGui calls this from inside InputText on Tab and the up and down arrows. The edit has to go
// through the callback data, because ImGui works on its own copy of the text while the field is
// active.
int ConsoleOverlay::InputCallback(ImGuiInputTextCallbackData* data)
{
    auto* self = static_cast<ConsoleOverlay*>(data->UserData);
    std::string next;
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion)
        next = self->CompleteLine(std::string_view(data->Buf, static_cast<std::size_t>(data->BufTextLen)));
    else if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory)
        next = self->HistoryStep(data->EventKey == ImGuiKey_UpArrow ? -1 : 1);
    else
        return 0;
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, next.c_str());
    return 0;
}

void ConsoleOverlay::Build()
{
    const ImGuiIO& io = ImGui::GetIO();
    // Set every frame, so the window follows a change of screen size. At 1280x720 it starts at
    // (64, 36) and measures 1152 by 360.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.05f, io.DisplaySize.y * 0.05f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.9f, io.DisplaySize.y * 0.5f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.92f);
    ImGui::Begin("Console", nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoSavedSettings);
    const float inputHeight = ImGui::GetFrameHeightWithSpacing();
    ImGui::Columns(2, "ConsoleColumns", true);
    ImGui::BeginChild("Output", ImVec2(0, -inputHeight));
    // Long lines wrap at the column's edge instead of running out of sight.
    ImGui::PushTextWrapPos(0.0f);
    for (const auto& line : output_) {
        const bool error = line.rfind("! ", 0) == 0;
        if (error) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.45f, 0.4f, 1));
        // Drawn unformatted, so a percent sign in a command's output is not taken for a format.
        ImGui::TextUnformatted(line.c_str());
        if (error) ImGui::PopStyleColor();
    }
    ImGui::PopTextWrapPos();
    // Scrolls only after a new line has come in; otherwise a user reading further up would be
    // pulled down each frame.
    if (scrollToBottom_) ImGui::SetScrollHereY(1.0f);
    scrollToBottom_ = false;
    ImGui::EndChild();
    std::array<char, kLineCapacity> buf{};
    // The buffer starts zeroed and its last byte is never written, so a longer text is cut but
    // still terminated.
    std::strncpy(buf.data(), input_.c_str(), buf.size() - 1);
    if (focusInput_) {
        // Applies to the next widget, so it has to come directly before the input field.
        ImGui::SetKeyboardFocusHere();
        focusInput_ = false;
    }
    ImGui::PushItemWidth(-1);
    const bool entered =
        ImGui::InputText("##line", buf.data(), buf.size(),
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion |
                             ImGuiInputTextFlags_CallbackHistory,
                         &ConsoleOverlay::InputCallback, this);
    ImGui::PopItemWidth();
    input_ = buf.data();
    if (entered) {
        // Submit takes a view, so the text is copied before the field is cleared.
        const std::string line = input_;
        input_.clear();
        Submit(line);
        // Enter takes the focus from the field; asking for it again lets the user type the next
        // command at once.
        focusInput_ = true;
    }
    ImGui::NextColumn();
    ImGui::TextUnformatted("Commands");
    ImGui::Separator();
    ImGui::BeginChild("Commands");
    // Each name with its arguments, its description under it in full, wrapped to the column.
    ImGui::PushTextWrapPos(0.0f);
    // The list is built anew each frame, so commands added or removed by the line just submitted
    // show up immediately.
    for (const CommandLine& c : CommandList()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.8f, 1, 1));
        ImGui::TextUnformatted(c.Head.c_str());
        ImGui::PopStyleColor();
        if (c.Description.empty()) continue;
        ImGui::Indent();
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextUnformatted(c.Description.c_str());
        ImGui::PopStyleColor();
        ImGui::Unindent();
    }
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    ImGui::Columns(1);
    ImGui::End();
}

} // namespace engine
