// Linked into every test program: SDL's dummy drivers unless the caller chose others, so tests need no
// display or sound card, whether ctest or a developer starts them.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_BATCHING", "1", 0);
    return true;
}();

} // namespace
