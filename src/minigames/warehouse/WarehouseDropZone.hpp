#pragma once
/// The warehouse's drop zone: a trigger volume that delivers every crate entering it, with its label floating
/// over it on the minigame's canvas, turning green once every crate is in.

#include <memory>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Body3D;
class Camera;
class Canvas;
class Material;
class RectTransform;
class Text;
} // namespace engine

namespace QMX::Minigames {

class WarehouseDropZone final : public engine::Component
{
public:
    static constexpr engine::Color FinishedColor{0x1C / 255.0f, 1, 0, 1}; // "#1CFF00"

    struct Parts
    {
        std::shared_ptr<engine::Material> Material; // the zone's own, so the finished colour stays on it
        engine::Text* DropZoneText = nullptr;
        engine::RectTransform* Label = nullptr;
        engine::Canvas* Canvas = nullptr;
        engine::Camera* StageCamera = nullptr;
        engine::Vec3 TextAnchor; // world point
    };
    explicit WarehouseDropZone(Parts parts) : parts_(std::move(parts)) {}

    void SetFinished();
    bool IsFinished() const { return finished_; }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Parts parts_;
    engine::Subscription entered_;
    bool finished_ = false;
};

} // namespace QMX::Minigames
