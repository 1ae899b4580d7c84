/*
 * Builds a reward tile and plays its reveal: the icon flies in or waits in place, the label fades
 * in, and rarity effects and sounds follow. Create wires the node tree and its three cooperating
 * components, Initialize fills them from one reward, and PlayAnimation starts the icon animation,
 * whose completion callback triggers the burst, label kick and sound. Initialize belongs before
 * PlayAnimation, because it writes the label's whole colour, alpha included, and would disturb a
 * running fade. Animation callbacks hold an engine::Ref and test it before use, so a tile
 * destroyed halfway is not touched.
 */
#include "ui/shared/RewardVisualizationUI.hpp"

#include <cmath>

#include "core/resources/ReferenceAssigners.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/products/RaritySystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Png.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/tooltips/GamePayloads.hpp"
#include "ui/tooltips/TooltipSystem.hpp"

namespace QMX::UI {

namespace {

const engine::Logger kLog{"RewardTile"};
constexpr const char* kFallbackEmoji = "🎁";

void SetGraphicAlpha(engine::Graphic* g, float alpha)
{
    if (!g) return;
    engine::Color c = g->GetColor();
    c.a = alpha;
    g->SetColor(c);
}

} // namespace

// ---- pictures ----

bool RewardIcons::IsPicturePath(const std::string& icon)
{
    return icon.find('/') != std::string::npos;
}

// Shows the icon either as a picture or as emoji text, decided by whether the string contains a
// slash. The side not in use is blanked, so a tile given another reward does not keep the old
// one's icon.
void RewardIcons::Show(const std::string& icon, engine::Image* picture, engine::Text* emoji,
                       const engine::AssetStore* assets)
{
    std::string shownEmoji = icon;
    if (IsPicturePath(icon)) {
        shownEmoji.clear();
        try {
            // Thrown only to reach the handler below, so a missing store, an unreadable file and a
            // bad PNG all end the same way: a warning and the fallback emoji.
            if (!assets) throw std::runtime_error("no assets to read it from");
            const std::vector<std::uint8_t> bytes = assets->ReadBytes("Sprites/" + icon + ".png");
            engine::PngImage png = engine::DecodePng(bytes);
            if (picture)
                picture->SetSprite(
                    engine::Sprite::Whole(engine::Texture::FromPixels(png.Width, png.Height, std::move(png.Rgba))));
        } catch (const std::exception& e) {
            kLog.Warning("The reward picture {Icon} cannot be shown: {Reason}", icon, std::string(e.what()));
            shownEmoji = kFallbackEmoji;
        }
    }
    if (picture) {
        SetGraphicAlpha(picture, shownEmoji.empty() ? 1.0f : 0.0f);
        // Clearing the sprite is more than tidying: RewardIconAnimationUI::SetAlpha recognises an
        // unused picture by its missing sprite. With a sprite left in place, the fly-in would fade
        // the old picture in behind the emoji.
        if (!shownEmoji.empty()) picture->SetSprite(std::nullopt);
    }
    if (emoji) emoji->SetText(shownEmoji);
}

// ---- rarity effects ----

void RewardVisualizationRarityEffectsUI::Initialize(Core::Rarity rarity, bool playBasicEffectsAutomatically)
{
    rarity_ = rarity;
    // Everything is hidden first, so effects from an earlier reward of another rarity do not
    // remain when the tile is initialised again.
    if (effectsGroup) effectsGroup->SetAlpha(0);
    for (engine::SceneObject* effect : {sparklyStars, rotatingRays, outwardStars, starBurst})
        if (effect) effect->SetActive(false);
    if (playBasicEffectsAutomatically) PlayBasicRarityEffects();
}

void RewardVisualizationRarityEffectsUI::PlayBasicRarityEffects()
{
    // Stops an earlier fade, so two tweens never drive the group's alpha at once. Without a tween
    // manager the group jumps straight to full alpha.
    fade_.Kill();
    if (effectsGroup) {
        if (tweens_)
            fade_ = engine::UiTweens(*tweens_).Fade(*effectsGroup, 1, FadeSeconds);
        else
            effectsGroup->SetAlpha(1);
    }
    // Rare gets the sparkles, Epic the rays and outward stars. For other rarities the group still
    // fades in, but with no effect active inside it.
    if (rarity_ == Core::Rarity::Rare && sparklyStars) sparklyStars->SetActive(true);
    if (rarity_ == Core::Rarity::Epic) {
        if (rotatingRays) rotatingRays->SetActive(true);
        if (outwardStars) outwardStars->SetActive(true);
    }
}

void RewardVisualizationRarityEffectsUI::PlayBurstEffects()
{
    if ((rarity_ == Core::Rarity::Rare || rarity_ == Core::Rarity::Epic) && starBurst) starBurst->SetActive(true);
}

void RewardVisualizationRarityEffectsUI::Update()
{
    // The rays turn slowly while they show.
    if (rotatingRays && rotatingRays->ActiveSelf()) {
        engine::Vec3 angles = rotatingRays->Transform().LocalEulerAngles();
        // The step is per Update call, not per second, so the speed follows the frame rate: 60
        // calls add 30 to the angle.
        angles.z += 0.5f;
        rotatingRays->Transform().SetLocalEulerAngles(angles);
    }
}

// ---- icon flight ----

void RewardIconAnimationUI::Kill()
{
    animation_.Kill();
    // Also cancels a fly-in that is still waiting for layout and has no sequence to kill yet.
    waitFrames_ = -1;
}

void RewardIconAnimationUI::SetAlpha(float alpha)
{
    if (!rewardImage) return;
    // Walks the children as well, because Create puts the emoji under the picture and both must
    // fade together.
    for (engine::Graphic* g : rewardImage->Object().GetComponentsInChildren<engine::Graphic>(true)) {
        engine::Color c = g->GetColor();
        // A picture kept transparent because the emoji shows stays so.
        if (auto* image = dynamic_cast<engine::Image*>(g); image && !image->GetSprite()) continue;
        c.a = alpha;
        g->SetColor(c);
    }
}

// Runs one of two reveals. Without an origin the picture stays where it is, and after the delay
// the completion callback fires and hovering begins; onFlybyStart is not called on this path. With
// an origin the picture is hidden and the request is stored for Update to launch once layout has
// run. A new call cancels the previous animation and replaces its callbacks.
void RewardIconAnimationUI::PlayAnim(std::optional<engine::Vec3> flybyFrom, float flybyDelay,
                                     std::function<void()> onCompleteFlyby, std::function<void()> onFlybyStart)
{
    Kill();
    onComplete_ = std::move(onCompleteFlyby);
    onStart_ = std::move(onFlybyStart);
    if (!flybyFrom) {
        if (rewardImage) restHeight_ = rewardImage->AnchoredPosition().y;
        // With no tween manager there is no delay and no hover, but completion is still reported
        // so that the caller's follow-up runs.
        if (!tweens_) {
            if (onComplete_) onComplete_();
            return;
        }
        engine::Ref<RewardIconAnimationUI> self(*this);
        animation_ = tweens_->NewSequence();
        animation_.SetId("RewardIconAnimationUI.NoFlybyAnim");
        animation_.AppendInterval(flybyDelay).AppendCallback([self] {
            if (!self) return;
            if (self->onComplete_) self->onComplete_();
            self->StartHover();
        });
        return;
    }
    if (rewardImage) rewardImage->Object().SetActive(false);
    pendingFrom_ = flybyFrom;
    pendingDelay_ = flybyDelay;
    waitFrames_ = 1; // the layout places the picture first
}

void RewardIconAnimationUI::Update()
{
    if (waitFrames_ < 0) return;
    // Starting from 1, the first Update lowers the counter to 0 and returns, and the second passes
    // this test and launches the flight.
    if (waitFrames_-- > 0) return;
    waitFrames_ = -1;
    StartFlyIn();
}

void RewardIconAnimationUI::StartFlyIn()
{
    if (!rewardImage || !tweens_ || !pendingFrom_) return;
    engine::RectTransform& rt = *rewardImage;
    const engine::Vec2 target = rt.AnchoredPosition();
    // Kept for StartHover, which needs the layout's own height and not wherever the flight has
    // left the picture.
    restHeight_ = target.y;
    // The origin is a screen point: find the anchored position that puts the picture there.
    engine::Vec2 from = target;
    if (auto* parent = rt.Object().Parent() ? rt.Object().Parent()->GetComponent<engine::RectTransform>() : nullptr) {
        engine::Vec2 local;
        if (parent->ScreenPointToLocal({pendingFrom_->x, pendingFrom_->y}, local)) {
            const engine::Vec3 now = rt.Transform().LocalPosition();
            // Local and anchored positions differ by a constant offset that depends on the
            // anchors, so that offset is taken out of the converted point. With the picture at
            // local (0, 70) and anchored (0, -130) the offset is (0, 200), and an origin at local
            // (30, -40) becomes anchored (30, -240). If the conversion fails, from stays equal to
            // target and the picture only fades in on the spot.
            from = local - (engine::Vec2{now.x, now.y} - target);
        }
    }
    rt.SetAnchoredPosition(from);
    SetAlpha(0);
    engine::Ref<RewardIconAnimationUI> self(*this);
    engine::UiTweens ui(*tweens_);
    animation_ = tweens_->NewSequence();
    animation_.SetId("RewardIconAnimationUI.FlyInSequence");
    animation_.SetDelay(pendingDelay_);
    // PlayAnim deactivated the picture, and this is where it comes back, so it does not show at
    // its origin before the sequence starts.
    animation_.OnStart([self] {
        if (self && self->rewardImage) self->rewardImage->Object().SetActive(true);
    });
    animation_.Insert(0, ui.AnchorPos(rt, target, FlySeconds).SetEase(engine::Ease::OutQuart));
    // The getter returns a constant 0, so the fade starts from transparent whatever the current
    // colours are. Writing through SetAlpha keeps an unused picture hidden behind its emoji.
    animation_.Insert(0, tweens_->To<float>([self] { return 0.0f; },
                                            [self](float a) {
                                                if (self) self->SetAlpha(a);
                                            },
                                            1.0f, FadeSeconds));
    animation_.InsertCallback(0, [self] {
        if (self && self->onStart_) self->onStart_();
    });
    // Completion is reported at CompleteAt on the sequence's own timeline, separately from its
    // end, so the burst and sound do not depend on when hovering starts.
    animation_.InsertCallback(CompleteAt, [self] {
        if (self && self->onComplete_) self->onComplete_();
    });
    // Hovering animates the same anchored position as the flight, so it has to wait until the
    // whole sequence is over.
    animation_.OnComplete([self] {
        if (self) self->StartHover();
    });
    pendingFrom_.reset();
}

void RewardIconAnimationUI::StartHover()
{
    if (!rewardImage || !tweens_) return;
    engine::RectTransform& rt = *rewardImage;
    // Uses the remembered rest height instead of the current one, so the hover stays centred on
    // the layout position and does not drift.
    const engine::Vec2 rest{rt.AnchoredPosition().x, restHeight_};
    engine::UiTweens ui(*tweens_);
    animation_ = tweens_->NewSequence();
    animation_.SetId("RewardIconAnimationUI.LoopedFlySequence");
    animation_.Append(
        ui.AnchorPos(rt, rest + engine::Vec2{0, 2 * flyDeviation}, HoverSeconds).SetEase(engine::Ease::InOutSine));
    animation_.AppendInterval(HoverPause);
    // The second leg returns exactly to rest, which lets the endless loop restart without a jump.
    animation_.Append(ui.AnchorPos(rt, rest, HoverSeconds).SetEase(engine::Ease::InOutSine));
    animation_.AppendInterval(HoverPause);
    animation_.SetLoops(-1);
}

// ---- tile ----

void RewardVisualizationUI::Initialize(Economy::RewardPtr reward, bool playRarityEffects, bool displayShortName)
{
    if (!reward) throw std::invalid_argument("RewardVisualizationUI needs a reward.");
    const Core::Rarity rarity = reward->Rarity();
    // Refuses a rarity outside the four before anything shows.
    const std::string colourKey = Economy::RaritySystem::GetRarityColorKey(rarity);
    reward_ = std::move(reward);
    RewardIcons::Show(reward_->RewardIcon(), rewardImage, rewardEmoji, services_.Assets);
    if (rewardImage) {
        const bool box = dynamic_cast<const Economy::DropStash*>(reward_.get()) ||
                         dynamic_cast<const Economy::DropStashPackage*>(reward_.get());
        // Drop stashes and their packages are drawn at BoxScale. The scale is written for other
        // rewards too, since the tile may have shown a box before.
        const float s = box ? BoxScale : 1.0f;
        rewardImage->Transform().SetLocalScale({s, s, s});
    }
    if (tooltipHandle) tooltipHandle->SetPayload(std::make_shared<GameRewardTooltipPayload>(reward_));
    if (amountLabel) {
        std::string label = reward_->DisplayValue();
        // The size tag takes effect only on a label with rich text on, which Create switches on.
        if (displayShortName) label += "\n<size=60%>" + reward_->DisplayShortName() + "</size>";
        amountLabel->SetText(label);
    }
    if (bonusLabel) bonusLabel->Object().SetActive(rarity == Core::Rarity::Bonus);
    if (rarityEffects) rarityEffects->Initialize(rarity, playRarityEffects);
    if (services_.Shared) {
        Core::ColorReference& colour = services_.Shared->GetSharedColor(colourKey);
        if (pedestalGlow) Core::GraphicColorAssigner::Follow(*pedestalGlow, colour);
        // The label fades in by its own colour's alpha: given once, not followed.
        if (amountLabel) amountLabel->SetColor(colour.Color());
    }
}

// Starts the label fade and the icon animation with the same delay, so that they appear together.
// The start sound belongs to the flight alone: a reveal without an origin, or a tile with no
// iconAnimation, does not play it. In the latter case completion runs at once, without waiting for
// the delay.
void RewardVisualizationUI::PlayAnimation(std::optional<engine::Vec3> flybyFrom, float flybyDelay)
{
    labelFade_.Kill();
    if (amountLabel) {
        SetGraphicAlpha(amountLabel, 0);
        if (services_.Tweens) {
            labelFade_ = engine::UiTweens(*services_.Tweens).Fade(*amountLabel, 1, LabelFadeSeconds);
            labelFade_.SetDelay(flybyDelay).SetId("RewardVisualizationLabelFade");
        } else {
            SetGraphicAlpha(amountLabel, 1);
        }
    }
    engine::Ref<RewardVisualizationUI> self(*this);
    auto onStart = [self] {
        if (self && self->services_.Audio)
            self->services_.Audio->PlaySound(self->services_.Audio->Library().StashItemCommonSFX);
    };
    auto onComplete = [self] {
        if (self) self->OnFlybyComplete();
    };
    if (iconAnimation)
        iconAnimation->PlayAnim(flybyFrom, flybyDelay, onComplete, onStart);
    else
        onComplete();
}

// Plays what follows the icon's arrival. Rare and Epic kick the label's scale and share one sound,
// Bonus has its own sound, and any other rarity ends quietly. It does nothing before Initialize
// has supplied a reward.
void RewardVisualizationUI::OnFlybyComplete()
{
    if (!reward_) return;
    if (rarityEffects) rarityEffects->PlayBurstEffects();
    const Core::Rarity rarity = reward_->Rarity();
    if (rarity == Core::Rarity::Epic || rarity == Core::Rarity::Rare) {
        if (amountLabel && services_.Tweens) {
            labelKick_.Kill();
            labelKick_ = Core::TweenLibrary(*services_.Tweens)
                             .KickLabelScaleAnim(*amountLabel, "RewardVisualization.LabelSingleKick");
        }
        if (services_.Audio) services_.Audio->PlaySound(services_.Audio->Library().DropStashOpenRareSFX);
    } else if (rarity == Core::Rarity::Bonus && services_.Audio) {
        services_.Audio->PlaySound(services_.Audio->Library().StashItemBonusSFX);
    }
}

// Gives callers a node for the reward's icon, falling back from the picture to the emoji and then
// to the tile itself, so the returned reference is always valid to bind.
engine::SceneObject& RewardVisualizationUI::RewardImageNode() const
{
    if (rewardImage) return rewardImage->Object();
    if (rewardEmoji) return rewardEmoji->Object();
    return const_cast<engine::SceneObject&>(Object());
}

void RewardVisualizationUI::OnDestroy()
{
    // Both tweens act on the amount label, so they are stopped before the tile goes away.
    labelFade_.Kill();
    labelKick_.Kill();
}

RewardVisualizationUI& RewardVisualizationUI::Create(engine::SceneObject& parent, RewardTileServices services)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("RewardTile");
    root.Size({320, 400}).LayoutSize(320, 400).Image(engine::Color{0.15f, 0.19f, 0.29f, 1});
    engine::UiBuilder pedestal = root.Child("Pedestal");
    pedestal.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 0.5f}).Position({0, -215}).Size({190, 18});
    pedestal.Image(engine::Color{1, 1, 1, 0.5f});
    engine::UiBuilder effects = root.Child("RarityEffects");
    effects.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 0.5f}).Position({0, -130}).Size({300, 300});
    auto& effectsGroup = effects.Add<engine::CanvasGroup>();
    // The effects area is 300 units square and centred on the 150 unit picture, so if it took
    // pointer hits it could keep them from the picture's tooltip.
    effectsGroup.BlocksRaycasts = false;
    // Adds one hidden emoji effect and returns its scene object, which outlives the local builder.
    // The effects stay inactive until the rarity component turns them on.
    auto effect = [&effects](const char* name, const char* emoji, float size) {
        engine::UiBuilder e = effects.Child(name);
        e.Stretch().Label(emoji, size);
        e.Object().SetActive(false);
        return &e.Object();
    };
    engine::UiBuilder picture = root.Child("RewardImage");
    picture.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 0.5f}).Position({0, -130}).Size({150, 150});
    // Starts transparent so that no blank square shows before RewardIcons::Show has supplied a
    // sprite.
    picture.Image(engine::Color{1, 1, 1, 0});
    engine::UiBuilder emoji = picture.Child("Emoji");
    emoji.Stretch().Label("", 100);
    engine::UiBuilder amount = root.Child("Amount");
    amount.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 0}).Size({0, 120}).Label("", 52);
    // An amount with a long boost name below it takes three lines at a smaller size.
    amount.Get<engine::Text>()->SetResizeTextForBestFit(true);
    amount.Get<engine::Text>()->SetResizeTextRange(30, 52);
    engine::UiBuilder bonus = root.Child("Bonus");
    bonus.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 50});
    bonus.Label(Translator::Get(Translations::BonusLabel), 34, engine::Color{1, 0.85f, 0.2f, 1});
    bonus.Object().SetActive(false);

    auto& tile = root.Add<RewardVisualizationUI>(services);
    auto& rarity = effects.Add<RewardVisualizationRarityEffectsUI>(services.Tweens);
    rarity.effectsGroup = &effectsGroup;
    rarity.rotatingRays = effect("RotatingRays", "🔆", 200);
    rarity.sparklyStars = effect("SparklyStars", "✨", 150);
    rarity.outwardStars = effect("OutwardStars", "🌟", 110);
    rarity.starBurst = effect("StarBurst", "💥", 170);
    auto& animation = root.Add<RewardIconAnimationUI>(services.Tweens);
    // The animation gets the picture's rectangle while the tile gets its Image, both on the same
    // node. The emoji is a child of that node, so moving or hiding the picture carries the emoji
    // along.
    animation.rewardImage = &picture.Rect();
    tile.rewardImage = picture.Get<engine::Image>();
    tile.rewardEmoji = emoji.Get<engine::Text>();
    tile.amountLabel = amount.Get<engine::Text>();
    tile.amountLabel->SetRichText(true);
    tile.bonusLabel = bonus.Get<engine::Text>();
    tile.pedestalGlow = pedestal.Get<engine::Image>();
    tile.iconAnimation = &animation;
    tile.rarityEffects = &rarity;
    tile.tooltipHandle = &picture.Add<TooltipHandle>();
    return tile;
}

} // namespace QMX::UI
