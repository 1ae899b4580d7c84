#pragma once
/// The start-up's own screens: the popup host with the privacy window over the loading screen, and the
/// main scene's view.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/scene/Component.hpp"

namespace engine {
class Button;
class ISettingsStore;
class Localization;
class Scene;
class SceneObject;
} // namespace engine

namespace platform {
class IOperatingSystem;
}

namespace QMX::App {

/// A tappable link to one of the legal documents; its address is a setting, so a published copy can replace
/// the one shipped with the game.
class LinkUI final : public engine::Component
{
public:
    enum class LinkType
    {
        TermsOfService = 0,
        PrivacyPolicy = 1,
    };
    static constexpr const char* TermsOfServiceLink = "TermsOfServiceLink";
    static constexpr const char* PrivacyPolicyLink = "PrivacyPolicyLink";

    /// `os` may be null (nothing can be opened; the tap is still logged).
    LinkUI(LinkType linkType, const engine::ISettingsStore& settings, platform::IOperatingSystem* os,
           std::filesystem::path legalFolder);

    /// The setting's address, or the shipped document's when the setting is not there.
    std::string Address() const;
    /// What a tap does: logs it and opens the address; false when nothing could open it.
    bool OnClick();
    /// Where a player finds the document: the file of a file address, else the address itself.
    std::string Place() const;
    /// The shipped documents under the assets' "Legal" folder, as file addresses.
    static std::string DefaultAddress(LinkType type, const std::filesystem::path& legalFolder);

private:
    LinkType linkType_;
    const engine::ISettingsStore& settings_;
    platform::IOperatingSystem* os_;
    std::filesystem::path legalFolder_;
};

/// Where the links and the window's texts come from.
struct PrivacyWindowServices
{
    const engine::Localization& Texts;
    const engine::ISettingsStore& Settings;
    platform::IOperatingSystem* Os = nullptr;
    /// The assets' "Legal" folder.
    std::filesystem::path LegalFolder;
};

/// The privacy prompt: what the player accepts, links to the documents' names, and the accept button.
class PrivacyPolicyWindowUI final : public engine::Component
{
public:
    /// Wires the accept button; the window closes itself when it is pressed.
    void Show(std::function<void()> onConfirm);
    void SetAcceptButton(engine::Button& button);
    /// What a press of the accept button does (also the pointer's path).
    void Accept();
    bool IsShown() const;

private:
    std::function<void()> onConfirm_;
    engine::Ref<engine::Button> accept_;
};

/// The canvas the privacy window is created under, above the loading screen and below the crash screen.
engine::SceneObject& BuildPopupWindowsHost(engine::Scene& scene);

/// Creates the privacy window under the host, hidden until Show.
PrivacyPolicyWindowUI& CreatePrivacyPolicyWindow(engine::SceneObject& host, const PrivacyWindowServices& services);

} // namespace QMX::App
