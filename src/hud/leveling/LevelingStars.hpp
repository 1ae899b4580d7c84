#pragma once

/// Region levels as stars: a row of stars that fill up and change colour tier by tier, each star with its
/// background, filling, shine, sparkles and colour-cycle number, and the same rule as inline rich text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "ui/shared/RegionLevelStars.hpp"

namespace engine {
class GradientMeshModifier;
class Image;
class ShineMeshModifier;
class SceneObject;
class Text;
class UiParticles;
} // namespace engine

namespace QMX::Hud {

using TierColorResolver = std::function<engine::Color(int32_t tier)>;

using UI::RegionTierColor;

class LevelingStarUI final : public engine::Component
{
public:
    enum class LevelingStarSize
    {
        Small = 0,
        Medium = 1,
        Large = 2,
    };
    struct Parts
    {
        engine::Image* Background = nullptr;
        engine::GradientMeshModifier* BackgroundGradient = nullptr;
        engine::ShineMeshModifier* ShinyBackground = nullptr;
        engine::Image* Filling = nullptr;
        engine::GradientMeshModifier* FillGradient = nullptr;
        engine::ShineMeshModifier* ShinyFilling = nullptr;
        engine::UiParticles* Sparkles = nullptr;
        engine::Text* LevelLabel = nullptr;
        float ReferenceSize = 100;
        float ParticleSystemReferenceScale = 1;
    };

    explicit LevelingStarUI(Parts parts) : parts_(parts) {}

    /// In this order: colours of the completed tier behind, the tier's colour in the filling, sparkles, the
    /// colour-cycle number, the shines, then the progress.
    void UpdateStar(float progress, int32_t tier, TierColorResolver resolver, int32_t alternatingColorStartTier,
                    bool isInit);
    /// A square of the reference size × the class's factor × this star's place factor in its row.
    void UpdateStarSize(LevelingStarSize size);
    void SetStarSizeModifier(float modifier) { starSizeModifier_ = modifier; }
    void DisableLabel() { disableLabel_ = true; }

    float Progress() const { return progress_; }
    engine::Event<float> OnProgressChanged;
    bool IsLabelShown() const;
    std::string LabelText() const;
    bool AreSparklesShown() const;
    bool IsBackgroundShinePlaying() const;
    bool IsFillingShinePlaying() const;
    /// The gradient colours: bottom, then top.
    std::pair<engine::Color, engine::Color> BackgroundColors() const;
    std::pair<engine::Color, engine::Color> FillColors() const;
    float Size() const;
    float InitialDelay() const { return initialDelay_; }

    /// The rich text of a region level, as every screen shows it.
    static std::string GetInlineColoredStarsForRegionLevel(int32_t level)
    {
        return UI::InlineColoredStarsForRegionLevel(level);
    }
    /// The place factor of a star in a row of 1, 3 or 5; another count or an index outside the row throws.
    static float GetStarSizeModifier(int index, int starsCount);

    void Awake() override;

private:
    void InitializeIfNeeded();
    static void SetGradientColors(engine::GradientMeshModifier* gradient, engine::Color top, engine::Color bottom);
    static void Shine(engine::ShineMeshModifier* shine, bool play, float initialDelay);

    Parts parts_;
    float progress_ = 0;
    float initialDelay_ = 0;
    float starSizeModifier_ = 1;
    LevelingStarSize starSize_ = LevelingStarSize::Medium;
    TierColorResolver resolver_;
    int32_t alternatingColorStartTier_ = 0;
    bool isInitialized_ = false;
    bool disableLabel_ = false;
};

/// A row of 1, 3 or 5 stars for a tier and the progress through it.
class LevelingStarsUI final : public engine::Component
{
public:
    using StarTemplate = std::function<LevelingStarUI&(engine::SceneObject& host)>;

    LevelingStarsUI(engine::SceneObject& host, StarTemplate starTemplate,
                    LevelingStarUI::LevelingStarSize starSize = LevelingStarUI::LevelingStarSize::Medium,
                    bool onlyFullStars = false)
        : host_(&host), template_(std::move(starTemplate)), starSize_(starSize), onlyFullStars_(onlyFullStars)
    {}

    /// tier = level / stars, progress = (level mod stars) / stars.
    void Initialize(int32_t level, int numberOfStars, int32_t alternatingColorStartTier, TierColorResolver resolver);
    void Initialize(int32_t tier, float tierProgress, int numberOfStars, int32_t alternatingColorStartTier,
                    TierColorResolver resolver);
    void UpdateStars(int32_t level, bool animate);
    void UpdateStars(int32_t tier, float tierProgress, bool animate);

    const std::vector<engine::Ref<LevelingStarUI>>& Stars() const { return stars_; }
    LevelingStarUI* CurrentLevelingStar() const { return current_.Get(); }
    int NumberOfStars() const { return numberOfStars_; }
    engine::Event<> OnStarsUpdated, OnStarsRespawned;

private:
    void RespawnLevelingStars(int32_t tier, float progress);

    engine::SceneObject* host_;
    StarTemplate template_;
    LevelingStarUI::LevelingStarSize starSize_;
    bool onlyFullStars_;
    int numberOfStars_ = 5;
    int32_t alternatingColorStartTier_ = 0;
    TierColorResolver resolver_;
    std::vector<engine::Ref<LevelingStarUI>> stars_;
    engine::Ref<LevelingStarUI> current_;
};

struct LevelingStarTemplates
{
    /// The game's star: a star-shaped background and filling, shine, sparkles and a small number over it.
    static LevelingStarUI& MakeStar(engine::SceneObject& host, float referenceSize);
};

} // namespace QMX::Hud
