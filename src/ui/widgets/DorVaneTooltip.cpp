#include "ui/widgets/DorVaneTooltip.hpp"

#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/events/EventTrigger.hpp"

namespace QMX::UI {

void DorVaneTooltip::SetParts(engine::Text* title, engine::Text* text, engine::CanvasGroup* group)
{
    title_ = title;
    text_ = text;
    group_ = group;
    if (group_) group_->SetAlpha(0);
}

void DorVaneTooltip::Inject(engine::Container& container)
{
    if (!tweens_) tweens_ = container.TryGet<engine::TweenManager>(); // the HUD's own tests compose views without it
}

void DorVaneTooltip::AddTooltipToButton(DorVaneTooltip& tooltip, engine::SceneObject& button,
                                        std::function<std::string()> titleResolver,
                                        std::function<std::string()> textResolver, std::function<bool()> activeResolver)
{
    auto* trigger = button.GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = &button.AddComponent<engine::EventTrigger>();
    engine::Ref<DorVaneTooltip> self(tooltip);
    trigger->AddListener(engine::EventTriggerType::PointerDown,
                         [self, titleResolver, textResolver, activeResolver](engine::BaseEventData&) {
                             if (!self || (activeResolver && !activeResolver())) return;
                             self->ChangeTitle(titleResolver ? titleResolver() : std::string());
                             self->ChangeText(textResolver ? textResolver() : std::string());
                             self->KeepDisplayed(true);
                         });
    trigger->AddListener(engine::EventTriggerType::PointerUp, [self](engine::BaseEventData&) {
        if (self) self->KeepDisplayed(false);
    });
}

void DorVaneTooltip::ChangeTitle(const std::string& title)
{
    if (title_) title_->SetText(title);
}

void DorVaneTooltip::ChangeText(const std::string& text)
{
    if (text_) text_->SetText(text);
}

void DorVaneTooltip::KeepDisplayed(bool displayed)
{
    if (!group_) return;
    fadeTween_.Kill();
    const float to = displayed ? 1.0f : 0.0f;
    if (!tweens_) {
        group_->SetAlpha(to);
        return;
    }
    fadeTween_ = engine::UiTweens(*tweens_).Fade(*group_, to, FadeSeconds);
    fadeTween_.SetId("DorVaneTooltip.FadeAnim");
}

void DorVaneTooltip::OnDestroy()
{
    fadeTween_.Kill();
}

} // namespace QMX::UI
