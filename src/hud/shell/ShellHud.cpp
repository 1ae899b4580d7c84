/*
 * Binds the account flow into the game scene's container and builds the shell's buttons in the
 * lower left of the map view. InstallBindings has to run before Build, because the buttons resolve
 * IPlatformLogin and other services from the container. A sign-in or sign-out goes from the
 * buttons through IPlatformLogin to the process handler, whose state change comes back as
 * ProcessHandlerLogin's event. The handler shows its notices and the save choice through
 * AccountMenuViews. Callbacks that run after the build hold copied pointers or Ref handles, since
 * the builders' locals are gone by then.
 */
#include "hud/shell/ShellHud.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "core/config/LocaleConfig.hpp"
#include "core/contracts/Premium.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/input/BackButtonTarget.hpp"
#include "core/settings/AudioSettings.hpp"
#include "core/settings/SettingsWindow.hpp"
#include "core/settings/VideoSettings.hpp"
#include "core/shared/UserMode.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "hud/notifications/CurrencyWallet.hpp"
#include "hud/notifications/RegionOpenNotification.hpp"
#include "hud/rewards/DropStashViews.hpp"
#include "hud/shell/SessionTakeover.hpp"
#include "hud/shell/ShellWindows.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "online/account/ILocalPlatform.hpp"
#include "online/backend/IOnlinePlatform.hpp"
#include "online/cloudsave/SaveServiceV3Client.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/LocalizedTextBinding.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/Dropdown.hpp"
#include "ui/widgets/SmallComponents.hpp"
#include "ui/widgets/Switches.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"Shell"};

constexpr engine::Color kCornerButton{0.11f, 0.14f, 0.22f, 0.92f};
constexpr engine::Color kMenuItem{0.18f, 0.22f, 0.32f, 0.96f};
constexpr engine::Color kMenuPanel{0.08f, 0.1f, 0.16f, 0.94f};
constexpr engine::Color kSignIn{0.16f, 0.62f, 0.38f, 1};
constexpr engine::Color kSignOut{0.45f, 0.47f, 0.52f, 1};
constexpr engine::Color kPlayerId{0.88f, 0.9f, 0.95f, 1};
constexpr engine::Color kCheckBox{0.92f, 0.93f, 0.95f, 1};

using UI::Translations;
using UI::Translator;

} // namespace

ProcessHandlerLogin::ProcessHandlerLogin(Online::PlatformManagementProcessHandler& handler) : handler_(handler)
{
    // Drops the sender and passes on just the linked flag, so the menu classes can listen without
    // knowing the process handler. The subscription is kept in a member because the callback uses
    // this object.
    forwarded_ = handler_.OnPlayerLoginStateChanged().Subscribe(
        [this](Online::PlatformManagementProcessHandler*, bool linked) { changed_.Invoke(linked); });
}

void AccountMenuViews::ShowNoInternetNotice()
{
    services_.Dialogs.ShowMessageDialog(Translator::Get(Translations::NoInternetLabel),
                                        Translator::Get(Translations::NoInternetConnectionMidGameTooltip));
}

void AccountMenuViews::ShowToast(const std::string& textKey, const std::string& argument, float seconds)
{
    // A toast is a side matter: a standard exception from the text lookup, the formatting or the
    // toast itself ends as a warning, and the account flow that asked for it goes on.
    try {
        services_.Toasts.ShowToast(Translator::Get(Translator::GetTranslationEntry(textKey), argument), seconds);
    } catch (const std::exception& e) {
        kLog.Warning("No toast for {Key}: {Reason}", textKey, std::string(e.what()));
    }
}

void AccountMenuViews::ShowSaveConflictWindow(std::shared_ptr<Persistence::SaveWrapper> cloudSave,
                                              std::function<void()> pickLocal, std::function<void()> pickCloud)
{
    auto& window =
        SaveConflictWindowUI::Create(services_.Hosts.PopupElementsTransform(), &services_.Dialogs, &services_.Stars);
    // Null is allowed here: the card then reads as an empty save. The cards read the save while
    // Initialize runs and keep no pointer to it.
    const Persistence::SaveWrapper* local = services_.Persistence.SaveData();
    // The cloud save lives as long as the window may show it.
    window.Initialize(local, cloudSave.get(), std::move(pickLocal), [cloudSave, pickCloud = std::move(pickCloud)] {
        if (pickCloud) pickCloud();
    });
}

void AccountMenuViews::ShowRestartNotice()
{
    services_.Dialogs.ShowMessageDialog(Translator::Get(Translations::RestartRequiredLabel),
                                        Translator::Get(Translations::RestartNoticeMainText));
}

void ShellHud::InstallBindings(engine::Container& c)
{
    // The account flow's progress, which the account menu's status icon follows.
    c.Get<engine::SignalBus>().Declare<Online::PlatformLoginProgressStatusSignal>(true);
    // A binding made earlier wins: the IsBound checks here and below let a container that already
    // has its own views, process handler or login keep them.
    if (!c.IsBound<Online::IAccountMenuViews>())
        c.BindSingle<Online::IAccountMenuViews, AccountMenuViews>([](engine::Resolver& r) {
            return std::make_unique<AccountMenuViews>(AccountMenuViews::Services{
                r.Get<Core::IViewHosts>(), r.Get<UI::IDialogSystem>(), r.Get<UI::IToastSystem>(),
                r.Get<Persistence::IPersistenceSystem>(), r.Get<Economy::ILevelStarText>()});
        });
    if (!c.IsBound<Online::PlatformManagementProcessHandler>())
        c.BindSingle<Online::PlatformManagementProcessHandler>([](engine::Resolver& r) {
            auto& persistence = r.Get<Persistence::IPersistenceSystem>();
            Online::AccountFlowHooks hooks;
            // The process handler keeps this hook, so the persistence service it refers to has to
            // outlive the handler. It sets both switches: autosave off and the system as a whole
            // force-disabled.
            hooks.StopAutosaveAndSync = [&persistence] {
                persistence.SetIsAutoSaveEnabled(false);
                persistence.SetIsForceDisabled(true);
            };
            // This blocks the calling thread for a tenth of a second, so nothing else on that
            // thread runs meanwhile.
            hooks.PauseBeforeRestart = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
            return std::make_unique<Online::PlatformManagementProcessHandler>(
                r.Get<Online::IAccountPlatform>(), r.Get<Online::ILocalPlatform>(), r.Get<Online::IOnlinePlatform>(),
                r.Get<Online::ILinkDeconfliction>(), r.Get<platform::IOperatingSystem>(),
                r.Get<Online::IAccountMenuViews>(), r.Get<engine::SignalBus>(), std::move(hooks));
        });
    // A game taken over by another installation asks which save goes on, instead of ending; only where the
    // save goes to the cloud at all.
    if (c.IsBound<Persistence::SqlitePersistenceSystem>() && c.IsBound<Online::SaveServiceV3Client>())
        c.BindSingle<SessionTakeover>([](engine::Resolver& r) {
             // It is the constructor that subscribes to the takeover signal, and no code here asks
             // the container for the object, so it is created eagerly; made on demand, it would
             // miss the signal. It gets the resolver itself as its context, so that the dialogs
             // and the popup host are looked up when a takeover happens and not at this point.
             return std::make_unique<SessionTakeover>(SessionTakeover::Services{
                 r.Get<engine::SignalBus>(), r.Get<Persistence::SqlitePersistenceSystem>(),
                 r.Get<Online::SaveServiceV3Client>(), r.Get<platform::IOperatingSystem>(), r});
         }).NonLazy();
    if (!c.IsBound<IPlatformLogin>())
        c.BindSingle<IPlatformLogin, ProcessHandlerLogin>([](engine::Resolver& r) {
            return std::make_unique<ProcessHandlerLogin>(r.Get<Online::PlatformManagementProcessHandler>());
        });
}

namespace {

// The x offsets in use are 0, 170 and 340: buttons 150 wide with gaps of 20, ending at 340 + 150 =
// 490, which is the width Build gives the corner. A further button needs a wider corner to stay
// inside it.
engine::UiBuilder CornerButton(engine::UiBuilder& corner, const char* name, const char* emoji, float x)
{
    engine::UiBuilder button = corner.AddButton(name, emoji, {}, kCornerButton);
    button.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({x, 0}).Size({150, 150});
    if (auto* label = button.Object().GetComponentInChildren<engine::Text>(true)) label->SetFontSize(80);
    return button;
}

void BuildAccountMenu(engine::UiBuilder& corner, engine::Container& context)
{
    auto& login = context.Get<IPlatformLogin>();
    auto& tweens = context.Get<engine::TweenManager>();
    auto& clock = context.Get<engine::IDeviceClock>();
    auto& bus = context.Get<engine::SignalBus>();
    // The desktop stands in for the emulated game-services platform.
    engine::UiBuilder unwrap = CornerButton(corner, "AccountButton", "🖥️", 0);
    // Covers the same button as the icon; the status handler added at the end of this function
    // switches between the two.
    engine::UiBuilder busy = unwrap.Child("Loading");
    busy.Stretch().Label("⏳", 80);

    // A panel over the corner that grows with its items.
    engine::UiBuilder menu = corner.Child("AccountMenu");
    // The panel starts at 170, which leaves 20 above the 150 high button. The height of 0 gives
    // way to the Fit below: one item 120 high with a padding of 20 above and below makes 160. The
    // item's width of 520 is the panel's 560 less the padding on both sides.
    menu.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({0, 170}).Size({560, 0}).Image(kMenuPanel);
    // Starts with the folded spacing, in keeping with IsUnwrapped being false at first.
    menu.Vertical(PlatformManagementMenuUI::wrappedWindingSpacing, {20, 20, 20, 20}, engine::TextAnchor::LowerLeft,
                  true, false);
    menu.Fit(engine::ContentSizeFitter::FitMode::Unconstrained, engine::ContentSizeFitter::FitMode::PreferredSize);
    auto& opacity = menu.Add<engine::CanvasGroup>();
    engine::UiBuilder item = menu.AddButton("SignInItem", {}, {}, kMenuItem);
    item.Size({520, 120});
    item.Add<engine::LayoutElement>().SetPreferredHeight(120);
    auto* label = item.Object().GetComponentInChildren<engine::Text>(true);
    label->SetFontSize(46);
    // Takes the layout group and the canvas group by reference, so both have to be on the panel
    // before this component is added.
    auto& menuUi = menu.Add<PlatformManagementMenuUI>(tweens, *menu.Get<engine::VerticalLayoutGroup>(), opacity);
    item.Add<PlatformManagementSignInMenuItemUI>(login, clock, *label);
    engine::Ref<PlatformManagementMenuUI> open(&menuUi);
    // The first callback folds the menu, the second tells whether there is anything to fold. Both
    // go through a Ref and test it, so they do nothing once the menu is gone.
    menu.Add<Core::BackButtonTarget>(
        [open] {
            if (open) open->Wrap();
        },
        [open] { return open && open->IsUnwrapped; });
    unwrap.Add<PlatformManagementUnwrapButton>(menuUi);
    // The platform icon is the button's own text child, found by the name Label and dereferenced
    // at once, so a child of that name has to exist by now.
    unwrap.Add<PlatformManagementLoginLogoutStatusHandler>(bus, *unwrap.Object().FindChild("Label"), busy.Object(),
                                                           *unwrap.Get<engine::Button>());
}

void BuildSettingsButton(engine::UiBuilder& corner, engine::Container& context)
{
    engine::UiBuilder button = CornerButton(corner, "SettingsButton", "⚙️", 170);
    engine::Scene* scene = &button.Object().Scene();
    // Filled in step by step and copied into the click callback at the end of this function; a
    // member set after that copy would not reach the settings window. It holds pointers, so the
    // services have to outlive the button.
    Core::SettingsWindowServices services{.Audio = &context.Get<Core::IAudioSettings>(),
                                          .Video = &context.Get<Core::VideoSettings>(),
                                          .Locale = &context.Get<Core::LocaleConfig>(),
                                          .Units = &context.Get<Core::GameUnitsConfig>(),
                                          .Clock = &context.Get<engine::IFrameClock>(),
                                          .Texts = &context.Get<engine::Localization>()};
    const engine::AssetStore* assets = &context.Get<engine::AssetStore>();
    services.OpenCredits = [assets](engine::SceneObject& host) {
        std::string licenses;
        // A failed read leaves the text empty, and the credits window opens all the same with its
        // main text. The player loses the licences but not the window.
        try {
            licenses = assets->ReadText(CreditsWindowUI::LicensesFile);
        } catch (const std::exception& e) {
            kLog.Error("The licences text cannot be read: {Reason}", std::string(e.what()));
        }
        CreditsWindowUI::Open(host, licenses);
    };
    auto* login = &context.Get<IPlatformLogin>();
    auto* toasts = &context.Get<UI::IToastSystem>();
    const auto* account = &context.Get<Online::IAccountPlatform>();
    auto* texts = &context.Get<engine::Localization>();
    // Runs after this function has returned, so it captures the service pointers by value;
    // references to the locals would dangle by then.
    services.AccountButtons = [login, toasts, account, texts](engine::SceneObject& panel) {
        // Who plays, above the buttons, while the games account is signed in.
        engine::UiBuilder player = engine::UiBuilder(panel).Child("PlayerId");
        player.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-60, 165}).Size({700, 50});
        player.Label("", 30, kPlayerId, engine::TextAnchor::MiddleRight);
        // The id comes from a callback and not as a fixed string, since the account may be absent
        // when the row is built. Without account info the callback answers with nothing, which
        // also keeps the pointer from being followed while null.
        player.Add<UI::PlayerIdLabelUI>().Bind(
            *player.Get<engine::Text>(),
            [account]() -> std::optional<std::string> {
                if (!account->AccountInfo()) return std::nullopt;
                return account->AccountInfo()->PlayFabId;
            },
            *texts);
        // The component switches the very object it sits on, so the whole row goes while signed
        // out, not just its text.
        player.Add<DisableWithoutPlatformLogin>(*login, player.Object());
        engine::UiBuilder buttons = engine::UiBuilder(panel).Child("Account");
        buttons.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-60, 45}).Size({330, 110});
        // Both buttons stretch over the same 330 by 110 area and would cover each other;
        // PlatformManagementLoginLogout, added below, shows one at a time. FollowText is given the
        // translation entry itself, because a string already translated could not be looked up
        // again in another language.
        auto button = [&buttons](const char* name, const UI::TranslationEntry& text, engine::Color colour) {
            engine::UiBuilder b = buttons.AddButton(name, UI::Translator::Get(text), {}, colour);
            b.Stretch();
            if (auto* label = b.Object().GetComponentInChildren<engine::Text>()) UI::FollowText(*label, text);
            return b.Get<engine::Button>();
        };
        engine::Button* in = button("SignIn", UI::Translations::SignInLabel, kSignIn);
        engine::Button* out = button("SignOut", UI::Translations::SignOutLabel, kSignOut);
        buttons.Add<PlatformManagementLoginLogout>(*login, toasts, *in, *out);
    };
    // The sound's on and off read as a tick in a box.
    services.OnOff = [](engine::SceneObject& row) {
        engine::UiBuilder box = engine::UiBuilder(row).AddButton("Checkbox", {}, {}, kCheckBox);
        engine::UiBuilder mark = box.Child("CheckMark");
        mark.Stretch().Label("✔️", 52);
        auto& checkbox = box.Add<UI::DorVaneCheckbox>();
        checkbox.SetCheckMark(&mark.Object());
        engine::Ref<UI::DorVaneCheckbox> ref(&checkbox);
        box.OnClick([ref] {
            if (ref) ref->Toggle();
        });
        // The settings row gets the object, a setter and the change event. The setter does not
        // notify, so showing a stored value is not mistaken for a change by the player. The event
        // is a bare pointer into the checkbox and is valid just as long as the checkbox exists.
        return Core::OnOffControl{&box.Object(),
                                  [ref](bool on) {
                                      if (ref) ref->SetIsCheckedWithoutNotify(on);
                                  },
                                  &checkbox.OnValueChanged};
    };
    // Language and units are chosen from the widget kit's dropdown.
    services.Dropdown = UI::SettingsRowDropdown;
    // An open window is recognised by its name among the scene's root objects, so the name here
    // has to match the one the settings window carries. A window already being destroyed does not
    // count, which lets the player open a new one right after closing the old.
    button.OnClick([scene, services] {
        // One settings window at a time.
        for (engine::SceneObject& root : scene->RootObjects())
            if (root.Name() == "SettingsWindow" && !root.IsDestroying()) return;
        Core::OpenSettingsWindow(*scene, services);
    });
}

void BuildWalletButton(engine::UiBuilder& corner, engine::Container& context)
{
    auto* hosts = &context.Get<Core::IViewHosts>();
    engine::UiBuilder button = CornerButton(corner, "WalletButton", "👛", 340);
    // Holds references and pointers, so the copy in the template below copies no service; the
    // services have to outlive the button.
    WalletServices services{context.Get<engine::IFrameClock>(),
                            context.Get<engine::Localization>(),
                            &context.Get<engine::SignalBus>(),
                            &context.Get<Economy::ICurrencyInformation>(),
                            &context.Get<Economy::CurrencyDefinitions>(),
                            &context.Get<Core::IPremiumShopSystem>(),
                            &context.Get<Core::IPremiumOfferOpener>()};
    auto& spawner = button.Add<UI::ButtonUITemplateSpawner>();
    // Pressing the button again while the wallet is open adds no second one: a child of that name
    // that is not being destroyed ends the call early. The test relies on the window keeping that
    // exact name.
    spawner.Template = [services](engine::SceneObject& popups) {
        for (engine::SceneObject& open : popups.Children())
            if (open.Name() == "CurrencyWalletWindow" && !open.IsDestroying()) return;
        CurrencyWalletWindowUI::Open(popups, services);
    };
    spawner.Bind(*button.Get<engine::Button>(), *hosts);
}

} // namespace

void ShellHud::Build(engine::SceneObject& mapView, engine::Container& context)
{
    engine::UiBuilder corner = engine::UiBuilder(mapView).Child("ShellCorner");
    // Above the player level plate and the region's stars, which hold the corner itself.
    corner.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({40, 340}).Size({490, 150});
    // The account, the settings and the wallet are the player's: an observer watches the map without them.
    corner.Add<Core::UserModeDisplay>(Core::UserMode::Player, &context.Get<Core::IUserModeSystem>());
    BuildAccountMenu(corner, context);
    BuildSettingsButton(corner, context);
    BuildWalletButton(corner, context);
    // These two are given the map view and not the corner, so the corner's restriction to the
    // player mode is not placed on them.
    RegionOpenNotificationUI::Build(mapView, context.Get<World::IRegionUnlockProgress>(),
                                    context.Get<Core::IViewHosts>(), context.Get<engine::TweenManager>());
    RewardViews::Build(mapView, context);
}

} // namespace QMX::Hud
