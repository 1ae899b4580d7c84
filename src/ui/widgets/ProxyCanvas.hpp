#pragma once

/// A piece of UI drawn in perspective by a camera of its own into a texture, shown on the flat overlay by a raw
/// image; touches on the picture are mapped back into the camera's view and handed to the content's raycaster.

#include <functional>
#include <memory>

#include "core/shared/SharedEnums.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/events/Raycasters.hpp"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class RawImage;
class RectTransform;
class RenderTexture;
} // namespace engine

namespace QMX::UI {

struct ProxyResolution
{
    int Width = 0, Height = 0;
    friend bool operator==(const ProxyResolution&, const ProxyResolution&) = default;
};

class ProxyCanvas final : public engine::Component
{
public:
    static constexpr int ContentLayer = 21;
    static constexpr float FadeSeconds = 0.5f;

    struct Parts
    {
        engine::Camera* RenderCamera = nullptr;
        engine::Canvas* ContentCanvas = nullptr;
        engine::RawImage* DisplaySurface = nullptr;
        engine::Canvas* DisplayCanvas = nullptr;
        engine::CanvasGroup* DisplayCanvasGroup = nullptr;
    };
    /// Sets the display up: hidden, the camera drawing into a target of the screen's size (each side rounded
    /// up to a multiple of 4) that the surface shows, the content on layer 21.
    void Initialize(Parts parts, std::function<engine::Vec2()> screenSize,
                    std::function<Core::QmxVideoQuality()> quality = {});

    /// The target size for a screen; throws std::out_of_range for a quality outside 0..4.
    static ProxyResolution Resolution(int screenWidth, int screenHeight, Core::QmxVideoQuality quality);
    static void SetLayerRecursively(engine::SceneObject& object, int layer);

    void HandleOpenEvent();
    void HandleCloseEvent();
    const std::shared_ptr<engine::RenderTexture>& Target() const { return renderTexture_; }

protected:
    void Inject(engine::Container& container) override;
    void Update() override;
    void OnDestroy() override;

private:
    void TakeTarget(ProxyResolution resolution);

    Parts parts_;
    std::function<engine::Vec2()> screenSize_;
    std::function<Core::QmxVideoQuality()> quality_;
    engine::TweenManager* tweens_ = nullptr;
    std::shared_ptr<engine::RenderTexture> renderTexture_;
    engine::TweenHandle fadeTween_;
};

/// On the content canvas: raycasts only what the sender hands it, sorted as the display canvas.
class ProxyRaycastReceiver final : public engine::GraphicRaycaster
{
public:
    std::function<int()> GetSortingOrderFunc;
    void Raycast(const engine::PointerEventData& pointer, std::vector<engine::RaycastResult>& out) override;
    void Forward(const engine::PointerEventData& pointer, std::vector<engine::RaycastResult>& out);
    std::optional<int> SortOrderPriority() const override;
    /// The sender that hands it touches, once one was initialised with it.
    const class ProxyRaycastSender* Sender() const { return sender_; }

private:
    friend class ProxyRaycastSender;
    bool forwarding_ = false;
    const ProxyRaycastSender* sender_ = nullptr;
};

/// On the display canvas: maps a touch on the surface into the render camera and asks the receiver.
class ProxyRaycastSender final : public engine::GraphicRaycaster
{
public:
    /// Throws std::logic_error without a receiver or without a canvas on its object.
    void Initialize(engine::Camera& actualCamera, ProxyRaycastReceiver* receiver, engine::RawImage* surface);
    void Raycast(const engine::PointerEventData& pointer, std::vector<engine::RaycastResult>& out) override;
    /// Where a screen point on the surface lands in the render camera's screen, if it lies on the surface.
    std::optional<engine::Vec2> Map(engine::Vec2 screenPoint) const;
    /// The other way: where a point of the render camera's screen is seen on the screen, if the surface shows it.
    std::optional<engine::Vec2> SeenAt(engine::Vec2 cameraPoint) const;

private:
    engine::Camera* actualCamera_ = nullptr;
    ProxyRaycastReceiver* receiver_ = nullptr;
    engine::RawImage* surface_ = nullptr;
};

/// Where a rect is seen on the screen: its screen rect, or for content drawn through a proxy canvas the box
/// around where its corners are seen on the display (empty when the display shows none of it).
engine::Rect SeenRect(const engine::RectTransform& rect);

} // namespace QMX::UI
