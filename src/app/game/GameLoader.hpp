#pragma once
/// Where the game stands in loading; bound for the whole run.

#include <cstdint>

namespace QMX::App {

enum class GameLoaderState : int32_t
{
    Initialization = 0,
    SaveLoaded = 1,
};

class GameLoader
{
public:
    GameLoaderState State() const { return state_; }

private:
    GameLoaderState state_ = GameLoaderState::Initialization;
};

} // namespace QMX::App
