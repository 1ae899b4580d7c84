// Linked into every test program: SDL's dummy drivers unless the caller chose others, so tests need no
// display or sound card, whether ctest or a developer starts them; the game's file cache goes to a temporary
// folder, never the user's.
#include <cstdlib>
#include <filesystem>

namespace {

const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_BATCHING", "1", 0);
    setenv("XDG_CACHE_HOME", (std::filesystem::temp_directory_path() / "qmx-tests-cache").c_str(), 1);
    return true;
}();

} // namespace
