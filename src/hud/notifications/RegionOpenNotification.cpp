/*
 * Puts a button on the map view that appears and disappears with the region unlock progress, and
 * opens a popup window when it is tapped. The notice polls the progress on every update instead of
 * listening for changes. The window reads the same progress once, when it starts, to fill in the
 * next region's product, then slides its title strip into place and destroys itself on confirm.
 * Both components keep plain references to the progress and the tween manager, so these must
 * outlive them.
 */
#include "hud/notifications/RegionOpenNotification.hpp"

#include "core/contracts/ViewHosts.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/UiAnimations.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"

namespace QMX::Hud {

namespace {

constexpr engine::Color kShade{0.03f, 0.04f, 0.07f, 0.72f};
constexpr engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
constexpr engine::Color kDecor{0.98f, 0.72f, 0.2f, 1};
constexpr engine::Color kInk{0.12f, 0.14f, 0.2f, 1};
constexpr engine::Color kConfirm{0.16f, 0.62f, 0.38f, 1};
constexpr engine::Color kNotice{0.98f, 0.72f, 0.2f, 0.96f};

} // namespace

RegionOpenNotificationWindowUI::RegionOpenNotificationWindowUI(const World::IRegionUnlockProgress& unlock,
                                                               engine::TweenManager& tweens, Parts parts)
    : unlock_(unlock), tweens_(tweens), parts_(parts)
{}

void RegionOpenNotificationWindowUI::Start()
{
    if (parts_.ConfirmButton) confirm_ = parts_.ConfirmButton->OnClick.Subscribe([this] { CloseWindow(); });
    // The window is about the region after the last unlocked one: if the last index is 2, the
    // chain of region 3 is asked for. Without a chain or a final product, the instruction and the
    // icon keep the empty labels that Create gave them.
    const Economy::IProductionChainDefinition* chain =
        unlock_.GetRegionProductionChain(unlock_.LastUnlockedRegionIndex() + 1);
    const Economy::IProductDefinition* product = chain ? chain->FinalProduct() : nullptr;
    if (product) {
        if (parts_.InstructionLabel1)
            parts_.InstructionLabel1->SetText(
                UI::Translator::Get(UI::Translations::RegionOpenDialogMessage1,
                                    Economy::Product::GetMacroProductInTextIcon(product->ProductId())));
        if (parts_.ProductIcon) parts_.ProductIcon->SetText(product->Icon());
    }
    AnimateDecor();
}

void RegionOpenNotificationWindowUI::AnimateDecor()
{
    if (!parts_.WindowDecor) return;
    engine::RectTransform& decor = *parts_.WindowDecor;
    // The strip is hidden and put at its start before the sequence is built, so it is not seen at
    // rest during the opening delay.
    decor.Object().SetActive(false);
    decor.SetAnchoredPosition(DecorStart);
    // Ending an earlier sequence first keeps two of them from moving the same strip when this is
    // called again.
    decorSequence_.Kill();
    // The callback runs later, so it holds a Ref and tests it instead of trusting that the strip
    // still exists.
    engine::Ref<engine::SceneObject> object(&decor.Object());
    decorSequence_ = tweens_.NewSequence();
    // After 0.25 s the strip appears, and over the next 0.25 s it rises from y 335 to y 560. The
    // panel is 900 high and the strip is anchored to its centre, so it starts inside the panel and
    // ends beyond the top edge at 450.
    decorSequence_.AppendInterval(0.25f)
        .AppendCallback([object] {
            if (object) object->SetActive(true);
        })
        .Append(engine::UiTweens(tweens_).AnchorPos(decor, DecorEnd, 0.25f));
}

void RegionOpenNotificationWindowUI::CloseWindow()
{
    Object().Destroy();
}

void RegionOpenNotificationWindowUI::OnDestroy()
{
    confirm_ = {};
    // The sequence moves the strip, which belongs to this window, so it must not run on once the
    // window is destroyed.
    decorSequence_.Kill();
}

// Builds the children first and adds the component last, because its Parts point at the finished
// children. The labels for icon and instruction are made empty here and get their text in Start.
RegionOpenNotificationWindowUI& RegionOpenNotificationWindowUI::Create(engine::SceneObject& host,
                                                                       const World::IRegionUnlockProgress& unlock,
                                                                       engine::TweenManager& tweens)
{
    engine::UiBuilder window = engine::UiBuilder(host).Child("RegionOpenNotificationWindow");
    window.Stretch().Image(kShade);
    engine::UiBuilder panel = window.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1300, 900}).Image(kPanel);
    UI::AnimatePopupWindow(window.Object(), panel.Object());
    engine::UiBuilder decor = panel.Child("Decor");
    decor.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({700, 110}).Image(kDecor);
    decor.Child("Title").Stretch().Label(UI::Translator::Get(UI::Translations::RegionOpenDialogTitle), 56, kInk);
    engine::UiBuilder icon = panel.Child("ProductIcon");
    // The product icon is drawn as a large text glyph, so this child carries a label and not an
    // image.
    icon.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, 140}).Size({260, 260}).Label({}, 170);
    engine::UiBuilder instruction = panel.Child("Instruction");
    instruction.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, -100}).Size({1100, 160}).Label({}, 48, kInk);
    engine::UiBuilder confirm =
        panel.AddButton("ConfirmButton", UI::Translator::Get(UI::Translations::OkLabel), {}, kConfirm);
    confirm.Anchors({0.5f, 0}, {0.5f, 0}).Position({0, 110}).Size({420, 120});
    return window.Add<RegionOpenNotificationWindowUI>(
        unlock, tweens,
        Parts{confirm.Get<engine::Button>(), instruction.Get<engine::Text>(), icon.Get<engine::Text>(), &decor.Rect()});
}

RegionOpenNotificationUI::RegionOpenNotificationUI(const World::IRegionUnlockProgress& unlock, Core::IViewHosts& hosts,
                                                   engine::TweenManager& tweens, engine::SceneObject& buttonContent)
    : unlock_(unlock), hosts_(hosts), tweens_(tweens), content_(&buttonContent)
{}

void RegionOpenNotificationUI::Start()
{
    CheckDisplayEligibility();
}

void RegionOpenNotificationUI::Update()
{
    CheckDisplayEligibility();
}

void RegionOpenNotificationUI::CheckDisplayEligibility()
{
    // Only the button is switched, not the object that holds this component, so hiding it does not
    // turn off the Update that has to bring it back.
    if (content_) content_->SetActive(unlock_.IsAllowedToUnlockRegion() && unlock_.LastUnlockedRegionIndex() >= 0);
}

void RegionOpenNotificationUI::DisplayNotificationWindow()
{
    RegionOpenNotificationWindowUI::Create(hosts_.PopupElementsTransform(), unlock_, tweens_);
}

RegionOpenNotificationUI& RegionOpenNotificationUI::Build(engine::SceneObject& mapView,
                                                          const World::IRegionUnlockProgress& unlock,
                                                          Core::IViewHosts& hosts, engine::TweenManager& tweens)
{
    engine::UiBuilder notice = engine::UiBuilder(mapView).Child("RegionOpenNotification");
    // Anchor and pivot are both the bottom-left corner, so the notice covers x 40 to 530 and y 210
    // to 330 of the map view.
    notice.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({40, 210}).Size({490, 120});
    engine::UiBuilder button = notice.AddButton(
        "NotificationButton", "🗺️ " + UI::Translator::Get(UI::Translations::RegionOpenDialogTitle), {}, kNotice);
    button.Stretch();
    if (auto* label = button.Object().GetComponentInChildren<engine::Text>(true)) label->SetColor(kInk);
    auto& ui = notice.Add<RegionOpenNotificationUI>(unlock, hosts, tweens, button.Object());
    // The click handler tests this Ref, so a tap that arrives after the component is gone does
    // nothing.
    engine::Ref<RegionOpenNotificationUI> self(&ui);
    button.OnClick([self] {
        if (self) self->DisplayNotificationWindow();
    });
    return ui;
}

} // namespace QMX::Hud
