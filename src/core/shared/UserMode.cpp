/*
 * Announces mode changes by comparing modes once per update, and lets scene objects follow them by
 * switching themselves on or off.
 */
#include "core/shared/UserMode.hpp"

#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

void DummyUserModeSystem::Update()
{
    if (userMode_ == previousUserMode_) return;
    changed_.Invoke(userMode_);
    previousUserMode_ = userMode_;
}

void UserModeDisplay::Inject(engine::Container& container)
{
    // A system given to the constructor takes precedence over the container's.
    if (!system_) system_ = container.TryGet<IUserModeSystem>(); // the HUD's own tests compose views without it
}

void UserModeDisplay::Start()
{
    if (!system_) return;
    // The event reports changes only, so the starting mode is applied by hand.
    Apply(system_->UserMode());
    subscription_ = system_->OnUserModeChanged().Subscribe([this](QMX::Core::UserMode mode) { Apply(mode); });
}

void UserModeDisplay::Apply(QMX::Core::UserMode mode)
{
    Object().SetActive(mode == visibleInMode_);
}

} // namespace QMX::Core
