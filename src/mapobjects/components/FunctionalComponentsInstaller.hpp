#pragma once

/// Declares the map-object components' signals and binds the work-unit factory into the game scene.

namespace engine {
class Container;
}

namespace QMX::MapObjects {

class FunctionalComponentsInstaller final
{
public:
    /// Needs bound: the signal bus and the game clock; the effect system and factory when there are effects.
    static void InstallBindings(engine::Container& container);
};

} // namespace QMX::MapObjects
