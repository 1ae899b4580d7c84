/*
 * Small components that mostly wait for one signal or copy one value. The Bind methods subscribe
 * to a click or a language change and keep the subscription in a member, while other components do
 * their work in the frame callbacks. ScrollSnapDistanceScaler needs Initialize before anything
 * else, because its scale and shift both rest on the card width measured there.
 */
#include "ui/widgets/SmallComponents.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/resources/ReferenceAssigners.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollSnap.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::UI {

void ButtonUITemplateSpawner::Bind(engine::Button& button, Core::IViewHosts& hosts)
{
    // The host is kept as a plain pointer and asked for its transform at each click, so it must
    // outlive the subscription. Template is also read at the click and may be set after Bind.
    Core::IViewHosts* h = &hosts;
    click_ = button.OnClick.Subscribe([this, h] {
        if (Template) Template(h->PopupElementsTransform());
    });
}

void ColorDarkener::Awake()
{
    // It sets the colour itself, so a shared-colour assigner would fight it.
    if (auto* assigner = GetComponent<Core::GraphicColorAssigner>()) assigner->DestroyImmediate();
}

void ColorDarkener::LightOrDarken(float p)
{
    if (!Target) return;
    // Takes the current colour as the original on every call, so calls should alternate with
    // Restore: two calls with 0.5 turn a channel of 1 into 0.25, and Restore then brings back 0.5.
    originalColor_ = Target->GetColor();
    const engine::Color c = originalColor_;
    Target->SetColor({c.r * p, c.g * p, c.b * p, c.a * p});
}

void ColorDarkener::Restore()
{
    // Before any LightOrDarken the remembered colour is opaque white.
    if (Target) Target->SetColor(originalColor_);
}

void DestroySceneObjectOnClick::Bind(engine::Button& killerButton)
{
    click_ = killerButton.OnClick.Subscribe([this] { Object().Destroy(); });
}

void DestroySelfIfTutorialActive::Update()
{
    if (tutorial_ && tutorial_->CurrentTutorial()) Object().Destroy();
}

void MimicRectTransformSize::LateUpdate()
{
    if (!RectTransformToMimic) return;
    // Copies the size delta, not the final size, so the two rects match in size only if their
    // anchors add the same amount.
    if (auto* own = GetComponent<engine::RectTransform>()) own->SetSizeDelta(RectTransformToMimic->SizeDelta());
}

void PlayerIdLabelUI::Bind(engine::Text& label, std::function<std::optional<std::string>()> playFabId,
                           engine::Localization& texts)
{
    label_ = &label;
    playFabId_ = std::move(playFabId);
    localeChanged_ = texts.LocaleChanged.Subscribe([this](const std::string&) { Render(); });
    Render();
}

void PlayerIdLabelUI::Render()
{
    if (!label_) return;
    // The id is asked for at each render. One that arrives later shows up only at the next Render,
    // by a call or a language change.
    const std::optional<std::string> id = playFabId_ ? playFabId_() : std::nullopt;
    const std::string shown = id ? *id : Translator::GetTranslation(Translations::NotApplicableLabel);
    label_->SetText(Translator::GetTranslation(Translations::PlayerIdLabel, {engine::LogValue::From(shown)}));
}

void PlayerIdLabelUI::OnDestroy()
{
    // Drops the subscription so that a later language change doesn't call Render on a destroyed
    // label component.
    localeChanged_ = {};
}

void ScrollSnapDistanceScaler::Initialize()
{
    scrollSnap_ = GetComponentInParent<engine::ScrollSnap>(true);
    if (!scrollSnap_) throw std::logic_error("ScrollSnapDistanceScaler on " + Object().Name() + " has no scroll snap");
    if (auto* rt = GetComponent<engine::RectTransform>()) originalHorizontalSize_ = rt->GetRect().Width;
    // A card 300 wide reaches its smallest scale 360 away from the centre.
    maxScaleDistance_ = 1.2f * originalHorizontalSize_;
}

float ScrollSnapDistanceScaler::Distance() const
{
    if (!scrollSnap_) return 0;
    return std::abs(scrollSnap_->Transform().Position().x - Transform().Position().x);
}

float ScrollSnapDistanceScaler::CalculateScale(float distance) const
{
    // Without a measured width the card keeps its full size, and the division below is avoided.
    // With a limit of 360, a distance of 180 gives 0.75, and 360 or more gives 0.5.
    if (maxScaleDistance_ <= 0) return 1;
    return 1 - 0.5f * std::clamp(distance / maxScaleDistance_, 0.0f, 1.0f);
}

void ScrollSnapDistanceScaler::SetSize(float scale)
{
    Transform().SetLocalScale({scale, scale, scale});
}

void ScrollSnapDistanceScaler::CalculateHorizontalShift(float scale)
{
    if (!scrollSnap_) return;
    const float viewX = scrollSnap_->Transform().Position().x, cardX = Transform().Position().x;
    // Pulls a shrunken card towards the centre, by more the smaller it is. A 300 wide card 180 to
    // the right at scale 0.75 gets -45 + 150 = 105.
    Transform().SetLocalPosition({(1 - scale) * (viewX - cardX) + originalHorizontalSize_ * 0.5f, 0, 0});
}

void ScrollSnapDistanceScaler::InitScale()
{
    SetSize(CalculateScale(Distance()));
}
void ScrollSnapDistanceScaler::InitShift()
{
    CalculateHorizontalShift(CalculateScale(Distance()));
}

void ScrollSnapDistanceScaler::LateUpdate()
{
    if (!scrollSnap_) return;
    // Measured once, before the shift moves the card, so size and shift belong to the same
    // distance.
    const float scale = CalculateScale(Distance());
    SetSize(scale);
    CalculateHorizontalShift(scale);
}

void ScrollSnapIndex::Start()
{
    scrollSnap_ = GetComponentInParent<engine::ScrollSnap>(true);
    if (!scrollSnap_) throw std::logic_error("ScrollSnapIndex on " + Object().Name() + " has no scroll snap");
    // Taken once: a later reordering isn't followed, and an index set before Start is overwritten.
    index_ = Object().SiblingIndex();
}

bool ScrollSnapIndex::IsSelected() const
{
    return scrollSnap_ && scrollSnap_->CurrentPage() == index_;
}

void ScrollSnapTapToSelectItem::Bind(engine::Button& tapArea, bool animate)
{
    click_ = tapArea.OnClick.Subscribe([this, animate] {
        // Looks up the strip and the sibling index at each tap, so it follows reordered panels;
        // outside a strip a tap does nothing.
        if (auto* snap = GetComponentInParent<engine::ScrollSnap>(true))
            snap->GoToScreen(Object().SiblingIndex(), animate);
    });
}

} // namespace QMX::UI
