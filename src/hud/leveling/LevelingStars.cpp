/*
 * Draws a row of stars for a tier and the progress within it. LevelingStarsUI turns that progress
 * into a fill for each star, remembers which star is being filled, and announces respawns and
 * animated updates; LevelingStarUI turns its fill and the tier into colours, sparkles, label and
 * shine. The stars come from a template function, for which MakeStar builds the objects and hands
 * their components over as Parts. Initialize must come before UpdateStars, since it sets the count
 * and the colour resolver and spawns the stars that later updates reuse.
 */
#include "hud/leveling/LevelingStars.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "core/shared/Errors.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/effects/MeshEffects.hpp"
#include "engine/ui/effects/UiParticles.hpp"
#include "ui/shared/TierDefinitions.hpp"
#include "ui/widgets/SpriteAssets.hpp"
#include "world/strategic/RegionColors.hpp"

namespace QMX::Hud {

namespace {

constexpr float kDimmed = 0.65f;
constexpr float kLighter = 1.3f;

// Channels are clamped, so 0.9 lightened by 1.3 stays at 1 instead of 1.17, and the result is
// opaque whatever alpha came in.
engine::Color Scaled(engine::Color c, float factor)
{
    return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
            std::clamp(c.b * factor, 0.0f, 1.0f), 1};
}

/// Stars draw their shine delays from one seeded source, so a run looks the same every time.
std::mt19937& StarRandom()
{
    static std::mt19937 random(0x5A5A);
    return random;
}

} // namespace

// --- one star

void LevelingStarUI::Awake()
{
    InitializeIfNeeded();
}

// Called from Awake and from UpdateStar, as a star may be updated before it wakes. The guard keeps
// a late Awake from wiping the state and from drawing a second delay, which would shift the delays
// of the stars after it.
void LevelingStarUI::InitializeIfNeeded()
{
    if (isInitialized_) return;
    initialDelay_ = std::uniform_real_distribution<float>(0, 2)(StarRandom());
    // No real tier reaches this value, so the label stays off until UpdateStar brings a start
    // tier.
    alternatingColorStartTier_ = INT_MAX;
    resolver_ = [](int32_t) { return engine::Color::White(); };
    SetGradientColors(parts_.BackgroundGradient, UI::TierDefinitions::NoTierColor, UI::TierDefinitions::NoTierColor);
    if (parts_.Sparkles) parts_.Sparkles->Object().SetActive(false);
    if (parts_.LevelLabel) parts_.LevelLabel->Object().SetActive(false);
    isInitialized_ = true;
}

void LevelingStarUI::SetGradientColors(engine::GradientMeshModifier* gradient, engine::Color top, engine::Color bottom)
{
    if (!gradient) return;
    gradient->From = bottom;
    gradient->To = top;
    // Off and on, so that the graphic redraws.
    gradient->SetEnabled(false);
    gradient->SetEnabled(true);
}

void LevelingStarUI::Shine(engine::ShineMeshModifier* shine, bool play, float initialDelay)
{
    if (!shine) return;
    // A shine already in the wanted state is left alone. Otherwise repeated updates would throw it
    // back to its start position and pause each time.
    if (play == shine->Enabled()) return;
    if (play) shine->PauseSeconds = std::max(initialDelay, 0.0f);
    shine->Position = 0;
    shine->SetEnabled(play);
}

void LevelingStarUI::UpdateStar(float progress, int32_t tier, TierColorResolver resolver,
                                int32_t alternatingColorStartTier, bool isInit)
{
    InitializeIfNeeded();
    resolver_ = resolver ? std::move(resolver) : [](int32_t) { return engine::Color::White(); };
    alternatingColorStartTier_ = alternatingColorStartTier;

    // Colours are counted from zero: at tier 2 the background has colour 1 and the fill colour 2.
    // When the tier is completed and becomes 3, colour 2 moves to the background, so the star
    // seems to keep what was filled. At tier 0 nothing is completed, and the resolver is not asked
    // for a negative tier.
    const int32_t completed = tier - 1;
    if (completed < 0) {
        SetGradientColors(parts_.BackgroundGradient, UI::TierDefinitions::NoTierColor,
                          UI::TierDefinitions::NoTierColor);
    } else {
        const engine::Color bottom = Scaled(resolver_(completed), progress > 0 ? kDimmed : 1);
        SetGradientColors(parts_.BackgroundGradient, Scaled(bottom, kLighter), bottom);
    }
    // With no progress the fill gradient keeps its old colours, which do not show because the fill
    // amount is set to 0 below.
    if (progress > 0) {
        const engine::Color colour = resolver_(tier);
        SetGradientColors(parts_.FillGradient, Scaled(colour, kLighter), {colour.r, colour.g, colour.b, 1});
    }
    if (parts_.Sparkles) {
        // Sparkles need a full star or at least one completed tier. This also means that the
        // colour lookup below never goes under 0.
        const bool shown = !(progress < 1 && tier < 1);
        parts_.Sparkles->Object().SetActive(shown);
        if (shown) parts_.Sparkles->SetColor(resolver_(progress >= 1 ? tier : tier - 1));
    }
    if (parts_.LevelLabel) {
        const bool shown = tier >= alternatingColorStartTier_ && !disableLabel_;
        parts_.LevelLabel->Object().SetActive(shown);
        // Labels count from 1 at the start tier: with a start of 5, tier 5 reads "1" and tier 7
        // reads "3".
        if (shown) parts_.LevelLabel->SetText(std::to_string(tier - alternatingColorStartTier_ + 1));
    }
    // While the star is filling, only the filling shines. At zero progress both shines depend on
    // whether a tier has been completed.
    if (progress > 0) {
        Shine(parts_.ShinyBackground, false, initialDelay_);
        Shine(parts_.ShinyFilling, true, initialDelay_);
    } else {
        Shine(parts_.ShinyBackground, tier >= 1, initialDelay_);
        Shine(parts_.ShinyFilling, tier >= 1, initialDelay_);
    }
    progress_ = progress;
    // The radial fill: it jumps to the value on an init, else fills up to it through the event.
    if (parts_.Filling) parts_.Filling->SetFillAmount(progress);
    // Sent on each update, even when the value is the same as before, and after the parts have
    // been changed, so listeners see the new state.
    OnProgressChanged.Invoke(progress);
    (void)isInit;
}

void LevelingStarUI::UpdateStarSize(LevelingStarSize size)
{
    float factor = 1;
    switch (size) {
    case LevelingStarSize::Small:
        factor = 0.75f;
        break;
    case LevelingStarSize::Medium:
        factor = 1.0f;
        break;
    case LevelingStarSize::Large:
        factor = 1.25f;
        break;
    default:
        // Thrown before anything is stored, so the star keeps its former size.
        throw Core::ArgumentOutOfRangeError("starSize");
    }
    starSize_ = size;
    // The modifier of the star's place in the row multiplies the chosen size: a reference of 70,
    // Large and an outer star of five give 70 * 1.25 * 0.65, or about 56.9. SetStarSizeModifier
    // therefore has to be called before this method to have an effect.
    factor *= starSizeModifier_;
    const float edge = parts_.ReferenceSize * factor;
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->SetSizeDelta({edge, edge});
    if (parts_.Sparkles) {
        const float s = factor * parts_.ParticleSystemReferenceScale;
        parts_.Sparkles->Object().Transform().SetLocalScale({s, s, s});
    }
}

float LevelingStarUI::Size() const
{
    auto* rect = GetComponent<engine::RectTransform>();
    return rect ? rect->SizeDelta().x : 0;
}

bool LevelingStarUI::IsLabelShown() const
{
    return parts_.LevelLabel && parts_.LevelLabel->Object().ActiveSelf();
}

// A hidden label keeps the last text it was given, so this can return a number that is not on
// screen; IsLabelShown tells the two apart.
std::string LevelingStarUI::LabelText() const
{
    return parts_.LevelLabel ? parts_.LevelLabel->GetText() : std::string();
}

bool LevelingStarUI::AreSparklesShown() const
{
    return parts_.Sparkles && parts_.Sparkles->Object().ActiveSelf();
}

bool LevelingStarUI::IsBackgroundShinePlaying() const
{
    return parts_.ShinyBackground && parts_.ShinyBackground->Enabled();
}

bool LevelingStarUI::IsFillingShinePlaying() const
{
    return parts_.ShinyFilling && parts_.ShinyFilling->Enabled();
}

// The pair is bottom first, then top, the reverse of the parameters of SetGradientColors. Without
// a gradient both are default colours.
std::pair<engine::Color, engine::Color> LevelingStarUI::BackgroundColors() const
{
    if (!parts_.BackgroundGradient) return {};
    return {parts_.BackgroundGradient->From, parts_.BackgroundGradient->To};
}

std::pair<engine::Color, engine::Color> LevelingStarUI::FillColors() const
{
    if (!parts_.FillGradient) return {};
    return {parts_.FillGradient->From, parts_.FillGradient->To};
}

float LevelingStarUI::GetStarSizeModifier(int index, int starsCount)
{
    static constexpr float one[] = {1.0f};
    static constexpr float three[] = {0.8f, 1.0f, 0.8f};
    static constexpr float five[] = {0.65f, 0.8f, 1.0f, 0.8f, 0.65f};
    const float* row = nullptr;
    // The count is checked before the index, which lets the row call this with index 0 just to
    // find out whether a count is supported.
    switch (starsCount) {
    case 1:
        row = one;
        break;
    case 3:
        row = three;
        break;
    case 5:
        row = five;
        break;
    default:
        throw Core::ArgumentOutOfRangeError(
            "starsCount", "LevelingStarsUI unhandled stars amount for star size modifier calculations.");
    }
    if (index < 0 || index >= starsCount)
        throw Core::ArgumentOutOfRangeError("index", "LevelingStarsUI (stars count: " + std::to_string(starsCount) +
                                                         ") - unhandled index");
    return row[index];
}

// --- the row

void LevelingStarsUI::Initialize(int32_t level, int numberOfStars, int32_t alternatingColorStartTier,
                                 TierColorResolver resolver)
{
    // Level 12 in a row of 5 becomes tier 2 with progress 0.4, so two stars are full. The minimum
    // of 1 only guards the division; the count itself is passed on unchanged, and the other
    // overload throws on 0.
    const int n = std::max(numberOfStars, 1);
    Initialize(level / n, static_cast<float>(level % n) / static_cast<float>(n), numberOfStars,
               alternatingColorStartTier, std::move(resolver));
}

void LevelingStarsUI::Initialize(int32_t tier, float tierProgress, int numberOfStars, int32_t alternatingColorStartTier,
                                 TierColorResolver resolver)
{
    // Checked before anything is torn down: a row of another size is a programming error.
    (void)LevelingStarUI::GetStarSizeModifier(0, numberOfStars);
    numberOfStars_ = numberOfStars;
    alternatingColorStartTier_ = alternatingColorStartTier;
    resolver_ = std::move(resolver);
    RespawnLevelingStars(tier, tierProgress);
}

void LevelingStarsUI::RespawnLevelingStars(int32_t tier, float progress)
{
    // Only stars are removed, other children of the host stay, and a star already being destroyed
    // is not destroyed twice.
    for (engine::SceneObject& child : host_->Children())
        if (child.GetComponent<LevelingStarUI>() && !child.IsDestroying()) child.Destroy();
    stars_.clear();
    current_ = nullptr;
    for (int i = 0; i < numberOfStars_; ++i) {
        LevelingStarUI& star = template_(*host_);
        // The modifier goes in first, because UpdateStarSize multiplies by it.
        star.SetStarSizeModifier(LevelingStarUI::GetStarSizeModifier(i, numberOfStars_));
        star.UpdateStarSize(starSize_);
        // In a row of several stars only the middle one may show the label: index 2 of 5.
        if (numberOfStars_ > 1 && i != numberOfStars_ / 2) star.DisableLabel();
        stars_.emplace_back(&star);
    }
    UpdateStars(tier, progress, false);
    // Sent last, when the new stars are filled and the current one is known, so that a listener
    // can ask for it at once.
    OnStarsRespawned.Invoke();
}

void LevelingStarsUI::UpdateStars(int32_t level, bool animate)
{
    const int n = std::max(numberOfStars_, 1);
    UpdateStars(level / n, static_cast<float>(level % n) / static_cast<float>(n), animate);
}

void LevelingStarsUI::UpdateStars(int32_t tier, float tierProgress, bool animate)
{
    // With 5 stars and a progress of 0.5 this is 2.5: stars 0 and 1 are full, star 2 is half full
    // and the rest are empty. At a progress of 1 all are full and there is no current star.
    const float f = static_cast<float>(numberOfStars_) * tierProgress;
    const int filled = static_cast<int>(f);
    current_ = nullptr;
    for (int i = 0; i < static_cast<int>(stars_.size()); ++i) {
        LevelingStarUI* star = stars_[static_cast<size_t>(i)].Get();
        // A star that is gone is skipped, but its place still counts, so the others keep their
        // share.
        if (!star) continue;
        float progress = 0;
        if (i < filled) {
            progress = 1;
        } else if (i == filled) {
            current_ = engine::Ref<LevelingStarUI>(star);
            // When only full stars are shown, the partial one looks empty but still is the current
            // star, so icons can fly to it.
            progress = onlyFullStars_ ? 0 : f - static_cast<float>(i);
        }
        star->UpdateStar(progress, tier, resolver_, alternatingColorStartTier_, !animate);
    }
    if (animate) OnStarsUpdated.Invoke();
}

LevelingStarUI& LevelingStarTemplates::MakeStar(engine::SceneObject& host, float referenceSize)
{
    // Looked up once and shared by all stars, for background, filling and particles alike.
    static const std::optional<engine::Sprite> shape = UI::SpriteAssets::Shape("star", 96);
    engine::UiBuilder star = engine::UiBuilder(host).Child("LevelingStar");
    star.Size({referenceSize, referenceSize}).LayoutSize(-1, -1);
    engine::UiBuilder background = star.Child("Background");
    background.Stretch().Image(engine::Color::White(), shape);
    auto& backgroundGradient = background.Add<engine::GradientMeshModifier>();
    auto& backgroundShine = background.Add<engine::ShineMeshModifier>();
    engine::UiBuilder filling = star.Child("Filling");
    filling.Stretch({8, 8, 8, 8}).Image(engine::Color::White(), shape);
    auto* fill = filling.Get<engine::Image>();
    fill->SetType(engine::ImageType::Filled);
    fill->SetFillMethod(engine::FillMethod::Radial360);
    fill->SetFillOrigin(2);
    fill->SetFillAmount(0);
    auto& fillGradient = filling.Add<engine::GradientMeshModifier>();
    auto& fillShine = filling.Add<engine::ShineMeshModifier>();
    engine::UiBuilder sparkles = star.Child("Sparkles");
    sparkles.Stretch();
    auto& particles = sparkles.Add<engine::UiParticles>();
    particles.Rate = 3;
    particles.Lifetime = 0.8f;
    particles.MinSpeed = 20;
    particles.MaxSpeed = 60;
    particles.Gravity = {0, 0};
    particles.StartSize = 10;
    particles.EndSize = 2;
    particles.ParticleSprite = shape;
    engine::UiBuilder label = star.Child("LevelLabel");
    label.Stretch({0, 0, 0, 0}).Label("", referenceSize * 0.32f, engine::Color{0.12f, 0.14f, 0.2f, 1});
    // This runs after all the parts have been added, so that it reaches each graphic, inactive
    // ones included, and the star does not take pointer input from what lies beneath it.
    for (engine::Graphic* g : star.Object().GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = false;
    // The shines must start disabled: Shine does nothing when the state already matches, so one
    // that was on would never get its initial delay.
    backgroundShine.SetEnabled(false);
    fillShine.SetEnabled(false);
    return star.Add<LevelingStarUI>(LevelingStarUI::Parts{.Background = background.Get<engine::Image>(),
                                                          .BackgroundGradient = &backgroundGradient,
                                                          .ShinyBackground = &backgroundShine,
                                                          .Filling = fill,
                                                          .FillGradient = &fillGradient,
                                                          .ShinyFilling = &fillShine,
                                                          .Sparkles = &particles,
                                                          .LevelLabel = label.Get<engine::Text>(),
                                                          .ReferenceSize = referenceSize,
                                                          .ParticleSystemReferenceScale = 1});
}

} // namespace QMX::Hud
