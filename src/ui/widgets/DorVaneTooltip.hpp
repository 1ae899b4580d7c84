#pragma once

/// A panel that shows while a button is held down: its title and text come from resolvers asked at the press.

#include <functional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class CanvasGroup;
class Selectable;
class Text;
} // namespace engine

namespace QMX::UI {

class DorVaneTooltip final : public engine::Component
{
public:
    static constexpr float FadeSeconds = 0.25f;

    void SetParts(engine::Text* title, engine::Text* text, engine::CanvasGroup* group);
    /// Pressing the button (when `activeResolver` is none or answers true) fills and shows the tooltip;
    /// releasing hides it.
    static void AddTooltipToButton(DorVaneTooltip& tooltip, engine::SceneObject& button,
                                   std::function<std::string()> titleResolver,
                                   std::function<std::string()> textResolver,
                                   std::function<bool()> activeResolver = {});
    void ChangeTitle(const std::string& title);
    void ChangeText(const std::string& text);
    void KeepDisplayed(bool displayed);

protected:
    void Inject(engine::Container& container) override;
    void OnDestroy() override;

private:
    engine::TweenManager* tweens_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* text_ = nullptr;
    engine::CanvasGroup* group_ = nullptr;
    engine::TweenHandle fadeTween_;
};

} // namespace QMX::UI
