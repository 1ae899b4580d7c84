/*
 * Opens an SDL window with its render device and turns SDL events into engine input. PumpEvents
 * drains SDL's queue, shows each event to the observer if one is set, then passes it to Translate,
 * which builds an InputEvent and hands it to Input::Apply. Positions leave here as drawable pixels
 * with y up, so the size and scale kept by RefreshSize must be current before mouse or finger
 * events are mapped.
 */
#include "engine/drivers/sdl/SdlWindow.hpp"

#include <stdexcept>

#include <SDL.h>

#include "engine/render/Screen.hpp"

namespace engine {

// Ranges come first, then a linear search of the table. A key in neither gives KeyCode::None,
// which Translate drops.
KeyCode KeyFromSdl(int k)
{
    // SDL numbers these keys in sequence, so the offset carries over: SDLK_c is SDLK_a + 2 and
    // becomes KeyCode::A + 2. The KeyCode letters, digits and F1 to F12 must stay in unbroken
    // order too.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    struct Pair
    {
        int sdl;
        KeyCode key;
    };
    // Both Enter keys map to Return, so they share one held state in Input.
    static constexpr Pair table[] = {
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_TAB, KeyCode::Tab},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_DELETE, KeyCode::Delete},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_BACKQUOTE, KeyCode::BackQuote},
        {SDLK_MINUS, KeyCode::Minus},
        {SDLK_EQUALS, KeyCode::Equals},
        {SDLK_COMMA, KeyCode::Comma},
        {SDLK_PERIOD, KeyCode::Period},
        {SDLK_SLASH, KeyCode::Slash},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_HOME, KeyCode::Home},
        {SDLK_END, KeyCode::End},
        {SDLK_PAGEUP, KeyCode::PageUp},
        {SDLK_PAGEDOWN, KeyCode::PageDown},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_LALT, KeyCode::LeftAlt},
        {SDLK_RALT, KeyCode::RightAlt},
    };
    for (const auto& p : table)
        if (p.sdl == k) return p.key;
    return KeyCode::None;
}

SdlWindow::SdlWindow(const WindowOptions& o)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("Cannot start the video system: ") + SDL_GetError());
    // High DPI lets the drawable have more pixels than the window has points, which is why
    // RefreshSize keeps a scale.
    Uint32 flags = 0;
    if (o.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.HighDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ =
        SDL_CreateWindow(o.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.Width, o.Height, flags);
    if (!window_) throw std::runtime_error(std::string("Cannot open the window: ") + SDL_GetError());
    try {
        device_ = RenderDevice::ForWindow(window_, o.PreferAccelerated);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the window has to be destroyed
        // here.
        SDL_DestroyWindow(window_);
        throw;
    }
    // SDL sends SDL_TEXTINPUT only while text input is active; without it InputString would stay
    // empty.
    SDL_StartTextInput();
    // RefreshSize needs an Input and none is at hand yet. What lasts from this call is the size
    // and scale members and the size given to Screen.
    Input scratch;
    RefreshSize(scratch);
}

SdlWindow::~SdlWindow()
{
    // The renderer belongs to the window and must go first; left to member destruction, it would
    // outlive the window.
    device_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Recomputes everything from the current sizes, so calling it twice for one change does no harm.
void SdlWindow::RefreshSize(Input& input)
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    pixelWidth_ = device_->Width();
    pixelHeight_ = device_->Height();
    // A window 1280 points wide with 2560 drawable pixels gives 2. A zero size falls back to 1
    // instead of dividing by zero.
    scaleX_ = ww > 0 ? static_cast<float>(pixelWidth_) / ww : 1.0f;
    scaleY_ = wh > 0 ? static_cast<float>(pixelHeight_) / wh : 1.0f;
    input.SetScreenSize(pixelWidth_, pixelHeight_);
    Screen::SetSize(pixelWidth_, pixelHeight_);
}

Vec2 SdlWindow::ToScreen(float x, float y) const
{
    // Window points from the top-left become drawable pixels from the bottom-left.
    return {x * scaleX_, static_cast<float>(pixelHeight_) - y * scaleY_};
}

// The result covers this call alone, so a caller must act on false at once. Events after the quit
// are still drained and translated.
bool SdlWindow::PumpEvents(Input& input)
{
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        // The observer returns nothing, so it cannot hold an event back from Translate.
        if (observer_) observer_(e);
        Translate(e, input);
    }
    return open;
}

void SdlWindow::Translate(const SDL_Event& e, Input& input)
{
    using K = InputEvent::Kind;
    InputEvent ev;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            RefreshSize(input);
        return;
    case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches; letting them through would report one touch
        // twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return; // touches arrive as finger events too
        ev.Type = K::MouseMove;
        ev.Position = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        ev.Type = e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
        ev.Position = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        // Side buttons get an index the input ignores, so they press nothing the game reads.
        ev.Button = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : Input::kMouseButtons;
        break;
    case SDL_MOUSEWHEEL:
        ev.Type = K::Scroll;
        ev.Scroll = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
        // A flipped wheel reports both axes reversed, so negating them restores the usual
        // direction.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ev.Scroll = -ev.Scroll;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // The first finger event turns touch on, which also makes InputInjector send later taps
        // and drags as fingers.
        input.SetTouchSupported(true);
        ev.Type = e.type == SDL_FINGERDOWN ? K::FingerDown : e.type == SDL_FINGERUP ? K::FingerUp : K::FingerMove;
        ev.FingerId = static_cast<std::int64_t>(e.tfinger.fingerId);
        // Finger positions are fractions of the window.
        ev.Position = {e.tfinger.x * pixelWidth_, (1 - e.tfinger.y) * pixelHeight_};
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        ev.Type = e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
        // Repeats of a held key pass through as well; Input::Apply marks a press only when the key
        // was not already held.
        ev.Key = KeyFromSdl(e.key.keysym.sym);
        if (ev.Key == KeyCode::None) return;
        break;
    case SDL_TEXTINPUT:
        ev.Type = K::Text;
        ev.Text = e.text.text;
        break;
    default:
        return;
    }
    input.Apply(ev);
}

} // namespace engine
