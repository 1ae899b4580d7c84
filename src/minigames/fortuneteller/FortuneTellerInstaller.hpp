#pragma once
/// Puts the fortune tellers into the game scene: their look read and checked at once, the card draw's scene
/// registered for the host to load, and a fortune-teller system on every region as it is built.

namespace engine {
class Container;
}

namespace QMX::Minigames {

struct FortuneTellerInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Minigames
