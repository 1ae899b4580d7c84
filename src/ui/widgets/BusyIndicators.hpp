#pragma once

/// Signs that something is going on: a busy indicator that is its own object's active flag, and a spinner.

#include "engine/scene/Component.hpp"

namespace engine {
class Image;
}

namespace QMX::UI {

class DorVaneBusyIndicator final : public engine::Component
{
public:
    bool IsBusyOnDefault = false;
    bool IsBusy() const;
    void SetIsBusy(bool busy);

protected:
    void Awake() override;
};

class Spinner final : public engine::Component
{
public:
    float SpinnerSpeed = 180; // degrees a second, clockwise
    bool IsBusy = true;
    void SetImage(engine::Image* image) { spinnerImage_ = image; }

protected:
    void Update() override;

private:
    engine::Image* spinnerImage_ = nullptr;
};

} // namespace QMX::UI
