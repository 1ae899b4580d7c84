/*
 * Builds the prompt that asks the player to accept the legal documents, on a canvas of its own,
 * and handles presses of its links and its button. CreatePrivacyPolicyWindow puts the whole object
 * tree together and leaves it inactive; Show then stores the callback and activates it, and Accept
 * destroys the window and runs that callback. A tapped link resolves its address, asks the
 * operating system to open it and writes the outcome into the speech bubble. The settings, the
 * localization and the operating system are borrowed, so they must outlive the window.
 */
#include "app/game/StartupScreens.hpp"

#include <stdexcept>
#include <utility>

#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "platform/os/OperatingSystem.hpp"

namespace QMX::App {

namespace {

constexpr int kPopupSortingOrder = 31000; // over the loading screen (30000), under the crash screen (32000)
constexpr const char* kTable = "QMXLang";

const engine::Color kShade{0.03f, 0.04f, 0.07f, 0.72f};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
const engine::Color kInk{0.12f, 0.14f, 0.2f, 1};
const engine::Color kSoftInk{0.32f, 0.35f, 0.42f, 1};
const engine::Color kLink{0.13f, 0.4f, 0.78f, 1};
const engine::Color kAccept{0.16f, 0.62f, 0.38f, 1};
const engine::Color kCard{0.98f, 0.98f, 0.96f, 0.94f};

const engine::Logger kLog{"LinkUI"};

const char* FileName(LinkUI::LinkType type)
{
    switch (type) {
    case LinkUI::LinkType::TermsOfService:
        return "TermsOfService.html";
    case LinkUI::LinkType::PrivacyPolicy:
        return "PrivacyPolicy.html";
    }
    // Reached only by a value cast from outside the enum, as both enumerators return above. With
    // no default case, the compiler can warn when a new enumerator lacks its file name.
    throw std::out_of_range("linkType: " + std::to_string(static_cast<int>(type)));
}

const char* SettingKey(LinkUI::LinkType type)
{
    switch (type) {
    case LinkUI::LinkType::TermsOfService:
        return LinkUI::TermsOfServiceLink;
    case LinkUI::LinkType::PrivacyPolicy:
        return LinkUI::PrivacyPolicyLink;
    }
    throw std::out_of_range("linkType: " + std::to_string(static_cast<int>(type)));
}

} // namespace

LinkUI::LinkUI(LinkType linkType, const engine::ISettingsStore& settings, platform::IOperatingSystem* os,
               std::filesystem::path legalFolder)
    : linkType_(linkType), settings_(settings), os_(os), legalFolder_(std::move(legalFolder))
{}

std::string LinkUI::DefaultAddress(LinkType type, const std::filesystem::path& legalFolder)
{
    const std::filesystem::path file = std::filesystem::absolute(legalFolder / FileName(type)).lexically_normal();
    return "file://" + file.string();
}

std::string LinkUI::Address() const
{
    const char* key = SettingKey(linkType_);
    // An empty stored value counts as not set, so clearing the setting brings the shipped document
    // back. It is read on each call, so a changed setting works from the next tap.
    const std::string stored = settings_.GetString(key);
    return stored.empty() ? DefaultAddress(linkType_, legalFolder_) : stored;
}

bool LinkUI::OnClick()
{
    kLog.Debug("Clicked link of type {0}", static_cast<int>(linkType_));
    const std::string address = Address();
    return os_ && os_->OpenUrl(address);
}

std::string LinkUI::Place() const
{
    constexpr std::string_view kFile = "file://";
    const std::string address = Address();
    return address.starts_with(kFile) ? address.substr(kFile.size()) : address;
}

void PrivacyPolicyWindowUI::SetAcceptButton(engine::Button& button)
{
    accept_ = engine::Ref<engine::Button>(&button);
}

void PrivacyPolicyWindowUI::Show(std::function<void()> onConfirm)
{
    onConfirm_ = std::move(onConfirm);
    Object().SetActive(true);
}

void PrivacyPolicyWindowUI::Accept()
{
    // The callback is moved out before Destroy, so it runs from this local and not from a member
    // of a component being torn down. The exchange also leaves the member empty: a second Accept
    // finds nothing to call.
    std::function<void()> confirm = std::exchange(onConfirm_, {});
    Object().Destroy();
    if (confirm) confirm();
}

bool PrivacyPolicyWindowUI::IsShown() const
{
    // A window on its way out does not count as shown, even while its object is still active.
    return Object().ActiveInHierarchy() && !IsDestroying();
}

engine::SceneObject& BuildPopupWindowsHost(engine::Scene& scene)
{
    return engine::UiBuilder::NewCanvas(scene, "PopupWindowsHost", kPopupSortingOrder).Object();
}

PrivacyPolicyWindowUI& CreatePrivacyPolicyWindow(engine::SceneObject& host, const PrivacyWindowServices& services)
{
    auto text = [&services](const char* key) { return services.Texts.Get(kTable, key); };
    engine::UiBuilder window = engine::UiBuilder(host).Child("PrivacyPolicyWindow");
    window.Stretch().Image(kShade);
    engine::UiBuilder panel = window.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1500, 980}).Image(kPanel);
    panel.Child("Guide").Anchors({0, 1}, {0, 1}).Position({190, -170}).Size({260, 260}).Label("👩‍💼", 150);
    engine::UiBuilder bubble = panel.Child("SpeechBubble");
    // The anchors span the panel's width, so the width here is relative to it: 1500 - 440 = 1060,
    // from 360 on the left to 1420.
    bubble.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Position({360, -70}).Size({-440, 220}).Image({1, 1, 1, 1});
    engine::UiBuilder say = bubble.Child("Text");
    say.Stretch({30, 30, 20, 20})
        .Label(text("PrivacyPolicyChibiEveSpeechBubble"), 44, kInk, engine::TextAnchor::MiddleLeft);
    engine::Ref<engine::Text> speech(say.Get<engine::Text>());
    // A long address takes more lines than her greeting: the words shrink to fit rather than lose a line.
    speech->SetResizeTextRange(24, 44);
    speech->SetResizeTextForBestFit(true);
    panel.Child("Headline")
        .Anchors({0.5f, 1}, {0.5f, 1})
        .Position({0, -380})
        .Size({1300, 110})
        .Label(text("TermsOfServiceWindowHeadline"), 72, kInk);
    panel.Child("Notice")
        .Anchors({0.5f, 0.5f}, {0.5f, 0.5f})
        .Position({0, -40})
        .Size({1300, 240})
        .Label(text("TermsOfServiceWindowNoticeText"), 42, kSoftInk);
    engine::UiBuilder links = panel.Child("Links");
    links.Anchors({0.5f, 0}, {0.5f, 0}).Position({0, 290}).Size({1300, 80});
    auto link = [&](const char* name, const char* label, LinkUI::LinkType type, engine::Vec2 min, engine::Vec2 max) {
        engine::UiBuilder b = links.Child(name);
        b.Anchors(min, max).Size({0, 0}).Label(text(label), 42, kLink);
        auto& ui = b.Add<LinkUI>(type, services.Settings, services.Os, services.LegalFolder);
        engine::Ref<LinkUI> self(&ui);
        auto* words = b.Get<engine::Text>();
        words->RaycastTarget = true; // the words are the link
        b.Add<engine::Button>().SetTargetGraphic(words);
        // Without a browser the tap would show nothing: Eve says where the document is, and so she does when one
        // opens it, as a browser may open behind the game's window.
        const engine::Localization* texts = &services.Texts;
        // The handler runs after this function has returned, so it captures copies: the two refs
        // and a pointer to the localization. Capturing `services` by reference would leave it
        // dangling once the caller's struct is gone.
        b.OnClick([self, speech, texts] {
            if (!self) return;
            const bool opened = self->OnClick();
            if (engine::Text* words = speech.Get())
                words->SetText(texts->Format(
                    kTable, opened ? "LegalDocumentOpenedNotice" : "LegalDocumentNotOpenedNotice", self->Place()));
        });
    };
    link("TermsOfService", "TermsOfServiceLinkName", LinkUI::LinkType::TermsOfService, {0, 0}, {0.5f, 1});
    link("PrivacyPolicy", "PrivacyPolicyLinkName", LinkUI::LinkType::PrivacyPolicy, {0.5f, 0}, {1, 1});

    // Sits on the window's root, which holds the shade and the panel, so Accept's Destroy takes
    // the whole popup down and not just the panel.
    auto& ui = window.Add<PrivacyPolicyWindowUI>();
    engine::Ref<PrivacyPolicyWindowUI> self(&ui);
    engine::UiBuilder accept = panel.AddButton(
        "AcceptButton", text("IAcceptButtonLabel"),
        [self] {
            if (self) self->Accept();
        },
        kAccept);
    accept.Anchors({0.5f, 0}, {0.5f, 0}).Position({0, 150}).Size({640, 140});
    ui.SetAcceptButton(*accept.Get<engine::Button>());
    window.Object().SetActive(false);
    return ui;
}

} // namespace QMX::App
