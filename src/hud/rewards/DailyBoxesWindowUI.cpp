/*
 * Builds and runs a window with three reward boxes, each on a card with a picture and a button,
 * plus a label that counts down to the next reset. Open fetches the services, Create builds the
 * objects and fills the components' pointers, and Start then binds the views to their boxes. A
 * press reaches the box system's Claim directly or after an advert; a successful claim fires an
 * item drop signal and cross-fades the picture. The box itself holds the claimed state, so each
 * view polls it in Update to follow changes made elsewhere, such as a reset.
 */
#include "hud/rewards/DailyBoxesWindowUI.hpp"

#include <algorithm>

#include "core/contracts/Premium.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"DailyBoxes"};
const engine::Color kDim{0, 0, 0, 0.55f};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
const engine::Color kCard{0.9f, 0.88f, 0.83f, 1};
const engine::Color kText{0.12f, 0.14f, 0.2f, 1};
const engine::Color kClaim{0.16f, 0.62f, 0.38f, 1};
const engine::Color kAd{0.2f, 0.45f, 0.8f, 1};
const engine::Color kClose{0.75f, 0.25f, 0.22f, 1};

/// The box pictures, closed and opened, by box.
struct BoxLook
{
    std::string_view Key;
    const char* Closed;
    const char* Opened;
};
constexpr BoxLook kLooks[] = {
    {Economy::DailyBoxesSystem::FreeBoxKey, "🎁", "🎉"},
    {Economy::DailyBoxesSystem::AdBoxKey, "📦", "🎊"},
    {Economy::DailyBoxesSystem::PremiumBoxKey, "💎", "✨"},
};

// An unknown key falls back to the first entry, the free box's pictures. The reference points into
// the constant table, so it stays valid for the whole run.
const BoxLook& LookOf(const std::string& key)
{
    for (const BoxLook& look : kLooks)
        if (look.Key == key) return look;
    return kLooks[0];
}

// Reads the colour back and replaces only its alpha, so the text keeps its tint during a fade.
void SetAlpha(engine::Text* text, float alpha)
{
    if (!text) return;
    engine::Color c = text->GetColor();
    c.a = alpha;
    text->SetColor(c);
}

// Finds the tick by its object name, which must match the child that Create adds to the claim and
// advert buttons.
engine::SceneObject* DoneIcon(engine::Button* button)
{
    return button ? button->Object().FindChild("DoneIcon") : nullptr;
}

} // namespace

// Decides once which controls the card shows. The free box gets the claim button, the advert box
// the advert button, and the premium box either the claim button or, without access, the info
// block with its shop button. Later updates change whether buttons can be pressed, not which of
// them are visible.
void DailyBoxUI::Initialize(Economy::DailyBox& box, std::function<void()> closeWindowAction)
{
    dailyBox_ = &box;
    close_ = std::move(closeWindowAction);
    const BoxLook& look = LookOf(box.BoxKey);
    if (boxIconClosed) boxIconClosed->SetText(look.Closed);
    if (boxIconOpened) boxIconOpened->SetText(look.Opened);
    const bool premium = box.BoxKey == Economy::DailyBoxesSystem::PremiumBoxKey;
    const bool access = services_.Boxes.HasAccessToPremiumBox();
    const bool claimable = box.BoxKey == Economy::DailyBoxesSystem::FreeBoxKey || (premium && access);
    if (claimButton) claimButton->Object().SetActive(claimable);
    if (watchAdButton) watchAdButton->Object().SetActive(box.BoxKey == Economy::DailyBoxesSystem::AdBoxKey);
    if (premiumBoxInfo) premiumBoxInfo->SetActive(premium && !access);
    if (claimButton) onClaim_ = claimButton->OnClick.Subscribe([this] { Claim(); });
    if (watchAdButton)
        onWatch_ = watchAdButton->OnClick.Subscribe([this] {
            engine::Task<> flow = WatchAdvert();
            flow.Forget();
        });
    if (premiumOpenButton)
        onPremium_ = premiumOpenButton->OnClick.Subscribe([this] {
            // The opener is copied to a local first because close_ destroys the window this view
            // belongs to; the offer call then no longer reads the view's members.
            Core::IPremiumOfferOpener* opener = services_.OfferOpener;
            if (close_) close_();
            if (opener) opener->OpenPremiumOffer({"", Core::PremiumShopOpenIntentType::Diamonds});
        });
    CheckClaimability();
    SetBoxSprites();
}

// The box system has the last word: when it refuses the claim, no drop signal is fired and the
// picture stays as it is.
void DailyBoxUI::Claim()
{
    if (!dailyBox_ || !services_.Boxes.Claim(*dailyBox_)) return;
    VisualizeBoxOpen();
}

// Coroutine that may outlive the window, since the player can close it while the advert runs.
// Everything needed after the wait is therefore copied or bound to locals first. A granted advert
// still claims the box when the window is gone; just the animation is skipped.
engine::Task<> DailyBoxUI::WatchAdvert()
{
    if (!dailyBox_ || isAdPlaying_ || dailyBox_->IsClaimed || !services_.AdGate) co_return;
    isAdPlaying_ = true;
    if (watchAdButton) watchAdButton->SetInteractable(false);
    // The advert is given the tick's position, or the zero vector when there is no tick.
    engine::Vec3 at{};
    if (engine::SceneObject* done = DoneIcon(watchAdButton)) at = done->Transform().Position();
    // Shares ownership of the flag that OnDestroy sets to false, so it can still be read after
    // this view has been destroyed.
    const std::shared_ptr<bool> alive = alive_;
    Economy::DailyBoxesSystem& boxes = services_.Boxes;
    Economy::DailyBox& box = *dailyBox_;
    engine::Task<bool> advert = services_.AdGate->TryDisplayAd(at, Economy::AdCategory::DailyBoxSelfRewarded);
    const bool granted = co_await advert;
    // Members may be touched only while the flag is true. After a refused advert this also lets
    // the next CheckClaimability, at most about CheckSeconds later, enable the button again.
    if (*alive) isAdPlaying_ = false;
    // The box may have been claimed, or the day reset and claimed again, while the advert ran: Claim refuses
    // a claimed box, so one advert never pays twice.
    if (!granted || !boxes.Claim(box)) co_return;
    if (*alive) VisualizeBoxOpen();
}

// Brings buttons and ticks in line with the box. The advert button also stays disabled while an
// advert is running, otherwise the periodic check would enable it again halfway through.
void DailyBoxUI::CheckClaimability()
{
    if (!dailyBox_) return;
    const bool claimed = dailyBox_->IsClaimed;
    if (claimButton) claimButton->SetInteractable(!claimed);
    if (watchAdButton) watchAdButton->SetInteractable(!claimed && !isAdPlaying_);
    for (engine::Button* b : {claimButton, watchAdButton})
        if (engine::SceneObject* done = DoneIcon(b)) done->SetActive(claimed);
}

// The two alphas add up to 1: 0 shows the closed picture, 1 the opened one, and 0.25 leaves the
// closed one at 0.75.
void DailyBoxUI::SetOpened(float opened)
{
    SetAlpha(boxIconOpened, opened);
    SetAlpha(boxIconClosed, 1 - opened);
}

// Jumps straight to the picture for the current state and cancels a running fade, which would
// otherwise overwrite the alphas on the next frame.
void DailyBoxUI::SetBoxSprites()
{
    if (!dailyBox_) return;
    fadeClock_ = -1;
    SetOpened(dailyBox_->IsClaimed ? 1.0f : 0.0f);
    previousClaimability_ = dailyBox_->IsClaimed;
}

// Plays the feedback for a claim that has just succeeded; call it after Claim, because the button
// state is read from the box.
void DailyBoxUI::VisualizeBoxOpen()
{
    if (!*alive_ || !dailyBox_) return;
    if (services_.Bus) {
        Economy::EmitSimpleItemDropSignal drop;
        drop.ItemSprite = boxIconClosed ? boxIconClosed->GetText() : std::string("🎁");
        if (boxIconClosed) drop.Position = boxIconClosed->Object().Transform().Position();
        drop.IsPositionInWorldSpace = false;
        drop.Scale = 1.5f;
        services_.Bus->Fire(drop);
    }
    CheckClaimability();
    // Recording the new state here keeps Update from seeing a change and calling SetBoxSprites,
    // which would cut off the fade started below.
    previousClaimability_ = dailyBox_->IsClaimed;
    fadeClock_ = 0; // "DailyBox.IconSwitchFade"
}

// Uses unscaled time, so the polling and the fade do not depend on the game's time scale.
void DailyBoxUI::Update()
{
    if (!dailyBox_) return;
    const float dt = services_.Frames.UnscaledDeltaTime();
    sinceCheck_ += dt;
    if (sinceCheck_ >= CheckSeconds) {
        sinceCheck_ = 0;
        CheckClaimability();
    }
    // Reached when the box changed without VisualizeBoxOpen, for example when a reset clears
    // IsClaimed: the picture switches at once, with no fade.
    if (dailyBox_->IsClaimed != previousClaimability_) {
        SetBoxSprites();
        CheckClaimability();
    }
    if (fadeClock_ >= 0) {
        fadeClock_ += dt;
        // The clamp holds t at 0 during the delay. With a delay of 0.2 and a fade of 0.3 seconds,
        // a clock of 0.35 gives t = 0.5 and both pictures at half alpha; at 0.5 t reaches 1 and
        // the clock is switched off.
        const float t = std::clamp((fadeClock_ - FadeDelay) / FadeTime, 0.0f, 1.0f);
        SetOpened(0.5f - 0.5f * std::cos(t * 3.14159265f)); // in-out sine
        if (t >= 1) fadeClock_ = -1;
    }
}

// Clears the shared flag so that an advert still pending leaves this view alone, then drops the
// button subscriptions, whose callbacks capture this.
void DailyBoxUI::OnDestroy()
{
    *alive_ = false;
    onClaim_ = {};
    onWatch_ = {};
    onPremium_ = {};
    fadeClock_ = -1;
}

void DailyBoxesWindowUI::Start()
{
    // Views and boxes are paired by index, so both arrays must keep the same order.
    DailyBoxUI* views[] = {freeDailyBoxUI, adDailyBoxUI, premiumDailyBoxUI};
    Economy::DailyBox* boxes[] = {&services_.Boxes.FreeBox(), &services_.Boxes.AdBox(), &services_.Boxes.PremiumBox()};
    for (int i = 0; i < 3; ++i)
        if (views[i]) views[i]->Initialize(*boxes[i], [this] { CloseWindow(); });
    if (closeButton) onClose_ = closeButton->OnClick.Subscribe([this] { CloseWindow(); });
    UpdateInfoLabel();
}

void DailyBoxesWindowUI::UpdateInfoLabel()
{
    if (infoLabel)
        infoLabel->SetText("⏱️ " + Core::TimeFormatter::SecondsToTimeString(services_.Boxes.TimeToNextReset()));
}

// Refreshes the countdown twice a second instead of building a new string every frame.
void DailyBoxesWindowUI::Update()
{
    sinceUpdate_ += services_.Frames.UnscaledDeltaTime();
    if (sinceUpdate_ < 0.5f) return;
    sinceUpdate_ = 0;
    UpdateInfoLabel();
}

// Opens nothing when the lookup function is unset or returns null.
void DailyBoxesWindowOpener::Open()
{
    if (DailyBoxServices* services = services_ ? services_() : nullptr)
        Create(hosts_.PopupElementsTransform(), *services);
}

DailyBoxesWindowUI& DailyBoxesWindowOpener::Create(engine::SceneObject& parent, DailyBoxServices services)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("DailyBoxesWindow");
    root.Stretch().Image(kDim);
    engine::UiBuilder panel = root.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1500, 760}).Image(kPanel);
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    panel.Child("Title")
        .Anchors({0, 1}, {1, 1})
        .Pivot({0.5f, 1})
        .Position({0, -24})
        .Size({0, 90})
        .Label(UI::Translator::Get(UI::Translations::DailyBoxesWindowTitle), 60, kText);
    engine::UiBuilder info = panel.Child("Info");
    info.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -110}).Size({0, 60}).Label("", 36, kText);
    engine::UiBuilder close = panel.AddButton("Close", "✖", {}, kClose);
    close.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-20, -20}).Size({100, 100});
    auto& window = root.Add<DailyBoxesWindowUI>(services);
    window.infoLabel = info.Get<engine::Text>();
    window.closeButton = close.Get<engine::Button>();
    const char* names[] = {"FreeBox", "AdBox", "PremiumBox"};
    // Addresses of the window's view pointers, in the same order as the names, so the loop can
    // fill them by index.
    DailyBoxUI** slots[] = {&window.freeDailyBoxUI, &window.adDailyBoxUI, &window.premiumDailyBoxUI};
    for (int i = 0; i < 3; ++i) {
        engine::UiBuilder card = panel.Child(names[i]);
        // Places the cards at x = -470, 0 and 470; at 430 wide they leave gaps of 40.
        card.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({(i - 1) * 470.0f, 40}).Size({430, 520});
        card.Image(kCard);
        engine::UiBuilder closed = card.Child("Closed");
        closed.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -30}).Size({0, 240}).Label("", 170);
        engine::UiBuilder opened = card.Child("Opened");
        opened.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -30}).Size({0, 240}).Label("", 170);
        // Both buttons made by this helper share one spot at the bottom of the card, which works
        // because Initialize shows at most one of them.
        auto button = [&card](const char* name, const std::string& label, engine::Color colour) {
            engine::UiBuilder b = card.AddButton(name, label, {}, colour);
            b.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 30}).Size({340, 110});
            engine::UiBuilder done = b.Child("DoneIcon");
            done.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-8, 0}).Size({80, 80}).Label("✅", 54);
            done.Object().SetActive(false);
            return b.Get<engine::Button>();
        };
        auto& box = card.Add<DailyBoxUI>(services);
        box.boxIconClosed = closed.Get<engine::Text>();
        box.boxIconOpened = opened.Get<engine::Text>();
        box.claimButton = button("Claim", UI::Translator::Get(UI::Translations::ClaimLabel), kClaim);
        box.watchAdButton = button("WatchAd", "📺 " + UI::Translator::Get(UI::Translations::AdStackingButtonLabel), kAd);
        // Occupies the same area as the buttons. The shop button is a child of this block, so
        // hiding the block hides it too.
        engine::UiBuilder premium = card.Child("PremiumInfo");
        premium.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 20}).Size({-30, 230});
        premium.Child("Note")
            .Anchors({0, 1}, {1, 1})
            .Pivot({0.5f, 1})
            .Size({0, 100})
            .Label(UI::Translator::Get(UI::Translations::DailyBoxPremiumNote), 30, kText);
        engine::UiBuilder shop = premium.AddButton("Shop", "💎", {}, kAd);
        shop.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 10}).Size({200, 100});
        box.premiumBoxInfo = &premium.Object();
        box.premiumOpenButton = shop.Get<engine::Button>();
        *slots[i] = &box;
    }
    return window;
}

} // namespace QMX::Hud
