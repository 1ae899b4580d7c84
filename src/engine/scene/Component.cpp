/*
 * Passes a component's requests on to its scene object and to the manager, which keeps the
 * per-frame lists and delivers callbacks. Without a manager, the requests to it are skipped.
 */
#include "engine/scene/Component.hpp"

#include "engine/scene/SceneManager.hpp"

namespace engine {

Component::~Component()
{
    // The per-frame lists hold plain pointers, so both entries must be emptied before the memory
    // goes.
    if (manager_) {
        manager_->DropUpdate(*this);
        manager_->DropLateUpdate(*this);
    }
}

engine::Transform& Component::Transform() const
{
    return object_->Transform();
}

const std::string& Component::Name() const
{
    return object_->Name();
}

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (manager_) manager_->Sync(*this);
}

void Component::Destroy()
{
    if (destroyRequested_ || dying_ || !manager_) return;
    destroyRequested_ = destroying_ = true;
    // Clears live_ at once, so a loop under way skips the component; freeing it waits for
    // EndOfFrame.
    manager_->RefreshLive(*this);
    manager_->destroyComponents_.push_back(Ref<Component>(this));
}

void Component::DestroyImmediate()
{
    if (manager_) manager_->DestroyComponentNow(*this);
}

CancellationToken Component::DestroyCancellationToken()
{
    if (!destroyCancel_) destroyCancel_ = std::make_unique<CancellationTokenSource>();
    return destroyCancel_->Token();
}

void Component::Update()
{
    // Reached only when Update is not overridden, so the first call is also the last until
    // resumed.
    PauseUpdates();
}

void Component::LateUpdate()
{
    PauseLateUpdates();
}

void Component::PauseUpdates()
{
    if (manager_) manager_->DropUpdate(*this);
}

void Component::ResumeUpdates()
{
    if (manager_) manager_->ListUpdate(*this);
}

void Component::PauseLateUpdates()
{
    if (manager_) manager_->DropLateUpdate(*this);
}

void Component::ResumeLateUpdates()
{
    if (manager_) manager_->ListLateUpdate(*this);
}

} // namespace engine
