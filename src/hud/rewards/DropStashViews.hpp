#pragma once

/// The reward box on the HUD: the front unopened box as one wiggling icon, and the window it opens, where the
/// box flies in from the icon, opens, lays its rewards out as tiles and, on confirm, sends them flying to their
/// counters and opens the box.

#include <memory>
#include <optional>

#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/shared/RewardVisualizationUI.hpp"

namespace engine {
class Button;
class Container;
class CanvasGroup;
class Image;
class RectTransform;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Economy {
class IWorldRegions;
}

namespace QMX::Core {
class IViewHosts;
}

namespace QMX::Hud {

struct DropStashViewServices
{
    Economy::DropStashSystem& Stashes;
    engine::SignalBus& Bus;
    Core::IViewHosts& Hosts;
    engine::TweenManager& Tweens;
    const Economy::IWorldRegions& World;
    UI::RewardTileServices Tiles;
};

/// The sprite of a box's closed or opened picture; a box of no known kind throws ArgumentOutOfRangeError.
std::string DropStashIcon(const Economy::DropStash& stash, bool opened);

class DropStashOpenWindowUI;

class DropStashItemDisplayUI final : public engine::Component
{
public:
    static constexpr float SpawnXMove = 100;
    static constexpr float SlideSeconds = 0.5f;
    static constexpr float IdlePause = 3, WiggleAngle = 15;

    engine::CanvasGroup* displayContent = nullptr;
    engine::Image* dropStashIcon = nullptr;
    engine::Button* displayItemButton = nullptr;

    explicit DropStashItemDisplayUI(DropStashViewServices services) : services_(services) {}
    /// A box of no known kind throws ArgumentOutOfRangeError.
    void Initialize(std::shared_ptr<Economy::DropStash> dropStash, bool animate);
    /// Slides out and fades, then destroys the icon.
    void Delete();
    const std::shared_ptr<Economy::DropStash>& DropStash() const { return dropStash_; }
    /// The window this icon opened, while it is open.
    DropStashOpenWindowUI* OpenedWindow() const { return openedDropStashWindow_.Get(); }

    /// The icon under a host.
    static DropStashItemDisplayUI& Create(engine::SceneObject& host, DropStashViewServices services);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OpenWindow();
    void StartIdle();
    engine::RectTransform& Content() const;

    DropStashViewServices services_;
    std::shared_ptr<Economy::DropStash> dropStash_;
    engine::TweenHandle animationTween_;
    engine::SequenceHandle spawnSequence_, deletionSequence_;
    engine::Ref<DropStashOpenWindowUI> openedDropStashWindow_;
    engine::Subscription onTap_;
};

class DropStashDisplayUI final : public engine::Component
{
public:
    static constexpr const char* ObjectName = "DropStashDisplayUI";
    engine::SceneObject* dropStashItemsHost = nullptr;

    explicit DropStashDisplayUI(DropStashViewServices services) : services_(services) {}
    DropStashItemDisplayUI* CurrentlyDisplayedStash() const { return current_.Get(); }

    /// The display in the HUD's map view, under the counters.
    static DropStashDisplayUI& Build(engine::SceneObject& mapView, DropStashViewServices services);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowFromScratch();
    void SpawnNextStashDisplay(bool animate, bool bringToFront);

    DropStashViewServices services_;
    engine::Ref<DropStashItemDisplayUI> current_;
    engine::Subscription onLoaded_, onOpened_, onGranted_;
};

class DropStashOpenWindowUI final : public engine::Component
{
public:
    static constexpr float MoveSeconds = 0.65f, ResizeSeconds = 0.3f, TurnSeconds = 0.5f;
    static constexpr float FadeDelay = 0.2f, FadeSeconds = 0.3f;
    static constexpr float TileGap = 0.25f;
    static constexpr float MinWidth = 900, TileWidth = 350, WidthPadding = 30;

    engine::Button* confirmButton = nullptr;
    engine::Image* stashIconClosed = nullptr;
    engine::Image* stashIconOpened = nullptr;
    engine::RectTransform* stashIconContainer = nullptr;
    engine::RectTransform* stashIconPositioner = nullptr;
    engine::RectTransform* windowRect = nullptr;
    engine::SceneObject* rewardVisualizationHost = nullptr;
    engine::Text* stashTitleLabel = nullptr;

    explicit DropStashOpenWindowUI(DropStashViewServices services) : services_(services) {}
    /// Once, right after the window was made. A box of no known kind throws ArgumentOutOfRangeError; a HUD
    /// without "DropStashDisplayUI" or its "StashIcon" throws std::logic_error naming what is missing.
    void Initialize(std::shared_ptr<Economy::DropStash> openedStash);
    /// Flies the rewards to their counters, then opens the box and closes the window; an opened box does nothing.
    void Confirm();
    const std::shared_ptr<Economy::DropStash>& Stash() const { return stash_; }
    /// The window's width for a number of rewards.
    static float WidthFor(size_t rewards) { return std::max(MinWidth, rewards * TileWidth + WidthPadding); }
    /// When tile i starts flying out of the box, in seconds after the window opened.
    static float TileDelay(size_t i) { return i * TileGap + (MoveSeconds - TileGap); }
    engine::Vec3 BoxEndPosition() const { return boxEndPosition_; }

    /// The window under a parent (the popup host).
    static DropStashOpenWindowUI& Create(engine::SceneObject& parent, DropStashViewServices services);

protected:
    void OnDestroy() override;

private:
    void AnimateBox();
    void SpawnRewards();

    DropStashViewServices services_;
    std::shared_ptr<Economy::DropStash> stash_;
    std::optional<Economy::RewardCollectionGUIUtility> collectionGUIUtility_;
    engine::SequenceHandle boxOpenTween_;
    engine::Vec3 boxEndPosition_{};
    engine::Subscription onConfirm_;
};

/// The HUD's reward views (the reward box display and the waiting-room button), built where the game has
/// what they show.
struct RewardViews
{
    static void Build(engine::SceneObject& mapView, engine::Container& context);
};

} // namespace QMX::Hud
