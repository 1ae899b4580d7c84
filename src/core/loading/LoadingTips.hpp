#pragma once
/// The loading screen's splash picture and tip: each time the screen comes up it picks one of each at random.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class AssetStore;
class Image;
class Localization;
class RectTransform;
class Text;
} // namespace engine

namespace QMX::Core {

/// One emoji of a splash picture, placed in the picture's 1200×560 frame (centre origin).
struct SplashPiece
{
    std::string Emoji;
    engine::Vec2 Position;
    float Size = 0;
};

/// A splash picture composed from emoji over a coloured card.
struct LoadingSplash
{
    std::string Id;
    engine::Color Background;
    std::vector<SplashPiece> Pieces;
};

/// The splash pictures of "Prefabs/LoadingScreen/LoadingSplashes.json"; a malformed or empty file throws a
/// message naming the file and the field.
std::vector<LoadingSplash> ReadLoadingSplashes(const engine::AssetStore& assets);
std::vector<LoadingSplash> ParseLoadingSplashes(const std::string& text, const std::string& file);

/// Shows one splash picture of its list, chosen uniformly at random when the screen comes up.
class LoadingSplashSelectorUI final : public engine::Component
{
public:
    LoadingSplashSelectorUI(std::vector<LoadingSplash> splashes, std::uint32_t seed);
    /// The card the picture is drawn on.
    void SetSplashImage(engine::Image& image);
    void OnEnable() override;
    /// The splash shown, none before the first pick (or with an empty list).
    std::optional<std::size_t> Current() const { return current_; }
    const std::vector<LoadingSplash>& Splashes() const { return splashes_; }

private:
    void Show(const LoadingSplash& splash);

    std::vector<LoadingSplash> splashes_;
    std::mt19937 random_;
    engine::Ref<engine::Image> image_;
    std::optional<std::size_t> current_;
};

/// One of the nine loading tips, chosen uniformly at random when the screen comes up; its dark background
/// shows only while the tip has a text.
class LoadingTipsUI final : public engine::Component
{
public:
    static constexpr int TipCount = 9;
    static constexpr const char* Table = "LoadingTips";
    static constexpr engine::Color BackgroundVisibleColor{0, 0, 0, 0.7f};

    LoadingTipsUI(const engine::Localization& texts, std::uint32_t seed);
    void SetParts(engine::Text& label, engine::Image& background);

    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    /// "LoadingTip1" … "LoadingTip9": the tip picked last.
    const std::string& TipKey() const { return key_; }

private:
    void Refresh();

    const engine::Localization& texts_;
    std::mt19937 random_;
    engine::Ref<engine::Text> label_;
    engine::Ref<engine::Image> background_;
    std::string key_;
    engine::Subscription localeChanged_;
};

} // namespace QMX::Core
