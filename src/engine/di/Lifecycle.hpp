#pragma once

/// The lifecycle interfaces the container drives: initialise once, tick every frame, dispose at the end.

namespace engine {

/// Initialize() runs once from Container::Initialize, by InitOrder (lower first; equal orders in binding order).
class IInitializable
{
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

/// Tick() runs every frame from Container::Tick, by TickOrder (lower first; equal orders in binding order).
class ITickable
{
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

/// Dispose() runs once from Container::Dispose: higher DisposeOrder first (it defaults to the InitOrder),
/// equal orders in reverse order of creation.
class IDisposable
{
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

} // namespace engine
