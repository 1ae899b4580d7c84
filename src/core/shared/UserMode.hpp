#pragma once

/// The two user modes: the normal game, and watching the map without player actions.

#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"

namespace QMX::Core {

enum class UserMode : int32_t
{
    Player = 0,
    Observer = 1,
};

class IUserModeSystem
{
public:
    virtual ~IUserModeSystem() = default;
    virtual QMX::Core::UserMode UserMode() const = 0;
    virtual engine::Event<QMX::Core::UserMode>& OnUserModeChanged() = 0;
};

/// The mode as set in the scene (or by development tools). A change is announced once, on the frame after
/// it was made, so changing it and back within one frame announces nothing.
class DummyUserModeSystem final : public engine::Component, public IUserModeSystem
{
public:
    explicit DummyUserModeSystem(QMX::Core::UserMode mode = QMX::Core::UserMode::Player)
        : userMode_(mode), previousUserMode_(mode)
    {}

    QMX::Core::UserMode UserMode() const override { return userMode_; }
    void SetUserMode(QMX::Core::UserMode mode) { userMode_ = mode; }
    engine::Event<QMX::Core::UserMode>& OnUserModeChanged() override { return changed_; }

    void Update() override;

private:
    QMX::Core::UserMode userMode_;
    QMX::Core::UserMode previousUserMode_;
    engine::Event<QMX::Core::UserMode> changed_;
};

/// Shows its object exactly while the current mode is `visibleInMode`.
class UserModeDisplay final : public engine::Component
{
public:
    explicit UserModeDisplay(QMX::Core::UserMode visibleInMode, IUserModeSystem* system = nullptr)
        : visibleInMode_(visibleInMode), system_(system)
    {}

protected:
    void Inject(engine::Container& container) override;
    void Start() override;
    void OnDestroy() override { subscription_.Unsubscribe(); }

private:
    void Apply(QMX::Core::UserMode mode);

    QMX::Core::UserMode visibleInMode_;
    IUserModeSystem* system_;
    engine::Subscription subscription_;
};

} // namespace QMX::Core
