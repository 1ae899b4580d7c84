#pragma once

/// One-purpose components: a button that opens a popup, a colour darkener, objects that remove themselves on a
/// click or while a tutorial runs, a size mimic, a min/max pair, the player id label, and the scroll-snap helpers
/// (a distance scaler for cards, a page index, tap-to-select).

#include <functional>
#include <optional>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class Graphic;
class Localization;
class RectTransform;
class ScrollSnap;
class Text;
} // namespace engine

namespace QMX::Core {
class ITutorialState;
class IViewHosts;
} // namespace QMX::Core

namespace QMX::UI {

/// Each click makes a further copy of its template under the popup host.
class ButtonUITemplateSpawner final : public engine::Component
{
public:
    std::function<void(engine::SceneObject& parent)> Template;
    void Bind(engine::Button& button, Core::IViewHosts& hosts);

private:
    engine::Subscription click_;
};

class ColorDarkener final : public engine::Component
{
public:
    engine::Graphic* Target = nullptr;
    /// Remembers the colour as it is now, then multiplies every channel (alpha too) by the share.
    void LightOrDarken(float percentage);
    void Restore();

protected:
    void Awake() override;

private:
    engine::Color originalColor_{1, 1, 1, 1};
};

class DestroySceneObjectOnClick final : public engine::Component
{
public:
    void Bind(engine::Button& killerButton);

private:
    engine::Subscription click_;
};

class DestroySelfIfTutorialActive final : public engine::Component
{
public:
    void SetTutorial(const Core::ITutorialState* tutorial) { tutorial_ = tutorial; }

protected:
    void Update() override;

private:
    const Core::ITutorialState* tutorial_ = nullptr;
};

/// After each frame's updates its size delta is the other rect's.
class MimicRectTransformSize final : public engine::Component
{
public:
    engine::RectTransform* RectTransformToMimic = nullptr;

protected:
    void LateUpdate() override;
};

/// "Player ID: …", the backend id or the not-applicable text, again after a language change.
class PlayerIdLabelUI final : public engine::Component
{
public:
    void Bind(engine::Text& label, std::function<std::optional<std::string>()> playFabId, engine::Localization& texts);
    void Render();

protected:
    void OnDestroy() override;

private:
    engine::Text* label_ = nullptr;
    std::function<std::optional<std::string>()> playFabId_;
    engine::Subscription localeChanged_;
};

/// Shrinks cards away from the strip's centre: 1 at the centre, 0.5 from 1.2 card widths away.
class ScrollSnapDistanceScaler final : public engine::Component
{
public:
    void Initialize();
    void InitScale();
    void InitShift();
    float CalculateScale(float distance) const;
    void SetSize(float scale);
    void CalculateHorizontalShift(float scale);

protected:
    void LateUpdate() override;

private:
    float Distance() const;
    engine::ScrollSnap* scrollSnap_ = nullptr;
    float originalHorizontalSize_ = 0;
    float maxScaleDistance_ = 0;
};

class ScrollSnapIndex final : public engine::Component
{
public:
    int Index() const { return index_; }
    void SetIndex(int i) { index_ = i; }
    bool IsSelected() const;

protected:
    void Start() override;

private:
    engine::ScrollSnap* scrollSnap_ = nullptr;
    int index_ = 0;
};

/// A tap on its area goes to the panel of its own sibling index.
class ScrollSnapTapToSelectItem final : public engine::Component
{
public:
    void Bind(engine::Button& tapArea, bool animate = true);

private:
    engine::Subscription click_;
};

} // namespace QMX::UI
