#pragma once
/// What the plates use of map objects and of the UI kit, as narrow faces until those land here: a piece of
/// work's progress, a fading element, a progress bar.

#include "core/shared/Progressable.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"

namespace QMX::World {

using IProgressable = Core::IProgressable;

/// An element that fades in and out (ignoring repeats), deactivating once faded out.
class IFadeVisibility
{
public:
    virtual ~IFadeVisibility() = default;
    virtual void Show(bool show, bool animate) = 0;
    virtual void StopFade() = 0;
};

/// A bar showing a fraction 0..1.
class IProgressBar
{
public:
    virtual ~IProgressBar() = default;
    virtual void SetProgress(float progress) = 0;
};

} // namespace QMX::World
