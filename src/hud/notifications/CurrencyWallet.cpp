/*
 * Builds the wallet popup in code and keeps its amounts current. Open lays out shade, panel, list
 * and close button and adds the window component; its Start then spawns one row for each entry of
 * Order. A row fills its labels in Initialize, rewrites the texts when the locale changes and
 * refreshes the amount from Update through a cooldown. Top-up and the close button both end in
 * CloseView, which destroys the window's object.
 */
#include "hud/notifications/CurrencyWallet.hpp"

#include <utility>

#include "core/config/LocaleConfig.hpp"
#include "core/contracts/Premium.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

constexpr engine::Color kShade{0.03f, 0.04f, 0.07f, 0.72f};
constexpr engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
constexpr engine::Color kRow{1, 1, 1, 1};
constexpr engine::Color kInk{0.12f, 0.14f, 0.2f, 1};
constexpr engine::Color kSoftInk{0.32f, 0.35f, 0.42f, 1};
constexpr engine::Color kTopUp{0.16f, 0.62f, 0.38f, 1};
constexpr engine::Color kClose{0.85f, 0.3f, 0.25f, 1};
// Shared by the rows and by the list height worked out in Open, so the two stay in step.
constexpr float kRowHeight = 170;

} // namespace

CurrencyWalletItemUI::CurrencyWalletItemUI(const WalletServices& services, Parts parts)
    : services_(services), parts_(parts)
{}

void CurrencyWalletItemUI::Initialize(Core::CurrencyType currencyType, CurrencyWalletWindowUI& window)
{
    type_ = currencyType;
    window_ = engine::Ref<CurrencyWalletWindowUI>(&window);
    if (parts_.Icon) {
        const std::string icon =
            services_.Definitions ? Economy::CurrencyPresentation::GetCurrencyIcon(currencyType, *services_.Definitions)
                                  : std::string();
        parts_.Icon->SetText(icon);
    }
    UpdateDescriptions(currencyType);
    // Created here and not in the constructor, so Update does nothing until the row knows its
    // currency.
    cooldownedAction_.emplace(services_.Clock, AmountCooldown);
    if (services_.Bus)
        localeChanged_ = services_.Bus->Subscribe<Core::OnLocaleChangedSignal>(
            [this](const Core::OnLocaleChangedSignal&) { UpdateDescriptions(type_); });
    // Fills the amount at once; otherwise the label would stay blank until the first refresh from
    // Update.
    UpdateAmount();
}

void CurrencyWalletItemUI::UpdateDescriptions(Core::CurrencyType currencyType)
{
    if (parts_.Name)
        parts_.Name->SetText(Economy::CurrencyPresentation::GetCurrencyName(currencyType, services_.Texts));
    if (parts_.Description)
        parts_.Description->SetText(
            Economy::CurrencyPresentation::GetCurrencyDescription(currencyType, services_.Texts));
}

void CurrencyWalletItemUI::UpdateAmount()
{
    if (!parts_.Amount) return;
    // Diamonds come from the shop, whose balance may not be known yet, while other currencies are
    // read from the currency system. Without a currency system the row shows zero, not "...".
    if (type_ == Core::CurrencyType::Premium) {
        const std::optional<int64_t> diamonds = services_.Shop ? services_.Shop->Diamonds() : std::nullopt;
        parts_.Amount->SetText(diamonds ? Core::NumbersFormat::FormatNumber(static_cast<float>(*diamonds)) : "...");
        return;
    }
    const double amount = services_.Currencies ? services_.Currencies->GetAbsoluteValue(type_, -1) : 0.0;
    parts_.Amount->SetText(Core::NumbersFormat::FormatNumber(static_cast<float>(amount)));
}

void CurrencyWalletItemUI::Update()
{
    if (cooldownedAction_) cooldownedAction_->Update([this] { UpdateAmount(); });
}

void CurrencyWalletItemUI::TopUp()
{
    // The offer goes first, because closing destroys the window that holds the services this row
    // refers to. Without an opener the window still closes.
    if (services_.Offers)
        services_.Offers->OpenPremiumOffer(Economy::CurrencyPresentation::GetPremiumShopIntentForCurrency(type_));
    if (window_) window_->CloseView();
}

void CurrencyWalletItemUI::OnDestroy()
{
    // The handler captures this row, so the subscription must not outlast it.
    localeChanged_ = {};
}

CurrencyWalletWindowUI::CurrencyWalletWindowUI(WalletServices services, engine::SceneObject& listHost)
    : services_(std::move(services)), listHost_(&listHost)
{}

void CurrencyWalletWindowUI::Start()
{
    RespawnCurrencies();
}

// Can be called again: the old rows are destroyed first, so no currency is listed twice.
void CurrencyWalletWindowUI::RespawnCurrencies()
{
    if (!listHost_) return;
    for (engine::SceneObject& child : listHost_->Children())
        child.Destroy();
    for (Core::CurrencyType type : Order)
        SpawnItem(type);
}

CurrencyWalletItemUI& CurrencyWalletWindowUI::SpawnItem(Core::CurrencyType currencyType)
{
    engine::UiBuilder row = engine::UiBuilder(*listHost_).Child("Currency" + std::to_string(int(currencyType)));
    row.Size({0, kRowHeight}).Image(kRow);
    row.Add<engine::LayoutElement>().SetPreferredHeight(kRowHeight);
    engine::UiBuilder icon = row.Child("Icon");
    icon.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({20, 0}).Size({130, 130}).Label({}, 80);
    engine::UiBuilder name = row.Child("Name");
    name.Anchors({0, 1}, {1, 1})
        .Pivot({0, 1})
        .Position({170, -14})
        .Size({-620, 60})
        .Label({}, 44, kInk, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder description = row.Child("Description");
    // In a row 170 high the description covers 10 to 96 from the bottom and the name 96 to 156, so
    // the two meet without overlapping.
    description.Anchors({0, 0}, {1, 1})
        .Pivot({0, 0})
        .Position({170, 10})
        .Size({-620, -84})
        .Label({}, 28, kSoftInk, engine::TextAnchor::UpperLeft);
    engine::UiBuilder amount = row.Child("Amount");
    amount.Anchors({1, 0.5f}, {1, 0.5f})
        .Pivot({1, 0.5f})
        .Position({-220, 0})
        .Size({260, 100})
        .Label({}, 48, kInk, engine::TextAnchor::MiddleRight);
    engine::UiBuilder topUp = row.AddButton("TopUp", "+", {}, kTopUp);
    topUp.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-30, 0}).Size({140, 110});
    // The row keeps a reference to the window's own services_, not a copy, so it must not outlive
    // the window component.
    auto& item = row.Add<CurrencyWalletItemUI>(
        services_,
        CurrencyWalletItemUI::Parts{icon.Get<engine::Text>(), name.Get<engine::Text>(), description.Get<engine::Text>(),
                                    amount.Get<engine::Text>(), topUp.Get<engine::Button>()});
    // The click holds a Ref and tests it, so a click after the row is gone does nothing.
    engine::Ref<CurrencyWalletItemUI> self(&item);
    topUp.OnClick([self] {
        if (self) self->TopUp();
    });
    // Comes last, as it writes into the labels that were created empty above.
    item.Initialize(currencyType, *this);
    return item;
}

void CurrencyWalletWindowUI::CloseView()
{
    Object().Destroy();
}

CurrencyWalletWindowUI& CurrencyWalletWindowUI::Open(engine::SceneObject& host, WalletServices services)
{
    engine::UiBuilder window = engine::UiBuilder(host).Child("CurrencyWalletWindow");
    window.Stretch().Image(kShade);
    engine::UiBuilder panel = window.Child("Panel");
    // Six rows and five gaps: 170 * 6 + 16 * 5 = 1100, where 16 must match the spacing given to
    // list.Vertical. The panel is then 1460 high; the list starts 160 below its top and leaves 200
    // for the close button.
    const float listHeight = kRowHeight * Order.size() + 16 * (Order.size() - 1);
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1700, listHeight + 360}).Image(kPanel);
    UI::AnimatePopupWindow(window.Object(), panel.Object());
    panel.Child("Title")
        .Anchors({0.5f, 1}, {0.5f, 1})
        .Position({0, -80})
        .Size({1400, 110})
        .Label("👛 " + UI::Translator::Get(UI::Translations::WalletWindowTitle), 64, kInk);
    engine::UiBuilder list = panel.Child("CurrencyList");
    list.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -160}).Size({-80, listHeight});
    list.Vertical(16, {}, engine::TextAnchor::UpperCenter, true, false);
    // The window takes over the services here, so the local parameter must not be used afterwards.
    // The close button is added later because its handler needs the finished component.
    auto& ui = window.Add<CurrencyWalletWindowUI>(std::move(services), list.Object());
    engine::Ref<CurrencyWalletWindowUI> self(&ui);
    panel
        .AddButton(
            "CloseButton", UI::Translator::Get(UI::Translations::CloseLabel),
            [self] {
                if (self) self->CloseView();
            },
            kClose)
        .Anchors({0.5f, 0}, {0.5f, 0})
        .Position({0, 100})
        .Size({420, 110});
    return ui;
}

} // namespace QMX::Hud
