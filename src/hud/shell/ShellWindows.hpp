#pragma once
/// The windows around the game proper: the credits, the choice between a local and a cloud save, and a switch
/// between two contents whose state survives restarts.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class ISettingsStore;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::Economy {
class ILevelStarText;
}

namespace QMX::Persistence {
struct DateTimeOffset;
struct SaveWrapper;
} // namespace QMX::Persistence

namespace QMX::UI {
class DorVaneToggle;
class IDialogSystem;
} // namespace QMX::UI

namespace QMX::Hud {

/// The team's words, then the licences of everything the game ships, smaller.
class CreditsWindowUI final : public engine::Component
{
public:
    /// The licences file packaged with the game.
    static constexpr const char* LicensesFile = "Legal/Licenses.txt";

    CreditsWindowUI(engine::Text& mainText, std::string licenses);
    void Start() override;
    /// `CreditsMainText`, a break, then the licences at 80 %.
    static std::string ComposeText(const std::string& mainText, const std::string& licenses);

    /// The window under `host`; a missing or empty licences file is logged and the window shows the team's
    /// words alone.
    static CreditsWindowUI& Open(engine::SceneObject& host, const std::string& licenses);

private:
    engine::Ref<engine::Text> mainText_;
    std::string licenses_;
};

/// One of the two saves of the save-conflict window.
class SaveDisplayUI final : public engine::Component
{
public:
    enum class SaveDisplayType
    {
        Cloud = 0,
        Local = 1,
    };
    struct Parts
    {
        engine::Button* PickButton = nullptr;
        engine::Text* Stars = nullptr;
        engine::Text* RegionName = nullptr;
        engine::Text* SaveType = nullptr;
        engine::Text* LastPlayed = nullptr;
    };

    SaveDisplayUI(Parts parts, UI::IDialogSystem* dialogs, const Economy::ILevelStarText* stars);
    void Initialize(SaveDisplayType type, const Persistence::SaveWrapper* save, std::function<void()> actionOnPick);
    /// The pick button's confirmation: confirming runs the pick action.
    void OnPick();
    /// The en-US general date and time of the clock reading as stored ("12/29/2026 3:05:07 AM").
    static std::string GeneralDateTime(const Persistence::DateTimeOffset& value);
    /// `LocalSaveLabel` or `CloudSaveLabel`; another type throws.
    static std::string TypeName(SaveDisplayType type);

private:
    Parts parts_;
    UI::IDialogSystem* dialogs_;
    const Economy::ILevelStarText* stars_;
    std::string typeName_;
    std::function<void()> onPick_;
};

/// Asks which of two saves goes on when a linked account brings its own.
class SaveConflictWindowUI final : public engine::Component
{
public:
    SaveConflictWindowUI(SaveDisplayUI& local, SaveDisplayUI& cloud);
    void Initialize(const Persistence::SaveWrapper* localSave, const Persistence::SaveWrapper* cloudSave,
                    std::function<void()> onLocalPick, std::function<void()> onCloudPick);
    /// The line under the title, when the window is shown for another reason than a sign-in.
    void SetQuestion(const std::string& text);

    /// The window under the popup host.
    static SaveConflictWindowUI& Create(engine::SceneObject& host, UI::IDialogSystem* dialogs,
                                        const Economy::ILevelStarText* stars);

private:
    engine::Ref<SaveDisplayUI> local_, cloud_;
};

/// Shows the first content while unchecked and the second while checked; the state is kept under
/// "ContentSwapperUI_" + its key.
class ContentSwapperUI final : public engine::Component
{
public:
    ContentSwapperUI(engine::ISettingsStore& settings, std::string contentSwapperSettingsKey,
                     engine::SceneObject& first, engine::SceneObject& second, UI::DorVaneToggle& toggle);
    std::string Key() const { return "ContentSwapperUI_" + key_; }
    bool IsChecked() const;
    void SetIsChecked(bool checked);
    void Start() override;
    void OnDestroy() override;

private:
    engine::ISettingsStore& settings_;
    std::string key_;
    engine::Ref<engine::SceneObject> first_, second_;
    engine::Ref<UI::DorVaneToggle> toggle_;
    engine::Subscription changed_;
};

} // namespace QMX::Hud
