#pragma once
/// Binds the one path finder of the game, ticked early so queued graph edits land before the frame's work.

namespace engine {

class Container;

struct PathfinderInstaller
{
    static constexpr int TickOrder = -400;
    static void Install(Container& container);
};

} // namespace engine
