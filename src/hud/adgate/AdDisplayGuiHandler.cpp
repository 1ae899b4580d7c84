/*
 * Decides whether a caller may grant an advert's reward: a held ticket is spent first and settles
 * it at once, otherwise an advert is shown and only RewardGranted counts. An AdException turns
 * into a log entry and a toast, and the answer is false. The currency, toast and shared-resource
 * services are optional and tested for null, while the ad platform and the signal bus are
 * required.
 */
#include "hud/adgate/AdDisplayGuiHandler.hpp"

#include "core/resources/SharedResources.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"Ads"};

std::string FailureText(const Core::AdException& e)
{
    using Type = Core::AdException::Type;
    // A reached limit and a missing advert give the same text; a type outside the listed ones ends
    // at the generic text.
    switch (e.ErrorType) {
    case Type::LimitReached:
    case Type::NoAd:
        return UI::Translator::Get(UI::Translations::AdErrorNoAd);
    case Type::Internal:
        return UI::Translator::Get(UI::Translations::AdErrorInternal, e.ErrorCode);
    case Type::Network:
        return UI::Translator::Get(UI::Translations::AdErrorNetwork);
    }
    return UI::Translator::Get(UI::Translations::AdErrorGeneric);
}

} // namespace

Core::AdCategory AdDisplayGuiHandler::ToPlatformCategory(Economy::AdCategory category)
{
    // Categories are mapped one by one, so the two enums need not share numbers; one without a
    // case becomes DefaultSelfRewarded.
    switch (category) {
    case Economy::AdCategory::DailyBoxSelfRewarded:
        return Core::AdCategory::DailyBoxSelfRewarded;
    case Economy::AdCategory::AdStackingSelfRewarded:
        return Core::AdCategory::AdStackingSelfRewarded;
    case Economy::AdCategory::FortuneTellerSelfRewarded:
        return Core::AdCategory::FortuneTellerSelfRewarded;
    }
    return Core::AdCategory::DefaultSelfRewarded;
}

engine::Task<bool> AdDisplayGuiHandler::TryDisplayAd(engine::Vec3 callingElementPosition,
                                                     Economy::AdCategory adCategory)
{
    return TryDisplayAd(callingElementPosition, ToPlatformCategory(adCategory));
}

bool AdDisplayGuiHandler::CheckAdTicketSpend(engine::Vec3 callingElementPosition)
{
    // Spend may still refuse after the balance test, so the drop is fired only once it has
    // succeeded. A missing currency service counts as holding no ticket.
    if (!currencies_ || currencies_->GetAbsoluteValue(Core::CurrencyType::AdTickets, -1) <= 0) return false;
    if (!currencies_->Spend(Core::CurrencyType::AdTickets, 1, Core::CurrencySpendingReason::AdRequest, -1))
        return false;
    Economy::EmitSimpleItemDropSignal drop;
    drop.ItemSprite = shared_ ? shared_->GetSharedSprite("AdTicketIcon").Emoji() : std::string("🎟️");
    drop.Position = callingElementPosition;
    drop.IsPositionInWorldSpace = false;
    drop.Scale = TicketIconScale;
    bus_.Fire(drop);
    return true;
}

engine::Task<bool> AdDisplayGuiHandler::TryDisplayAd(engine::Vec3 callingElementPosition, Core::AdCategory adCategory)
{
    if (CheckAdTicketSpend(callingElementPosition)) co_return true;
    std::optional<Core::AdException> failure;
    try {
        // The ad platform outlives the scene: an advert that ends after it went resumes nothing of it.
        engine::Task<Core::AdResult> advert = lifetime_.Guard(adPlatform_.ShowAd(adCategory));
        // An advert that ends without RewardGranted answers false with no toast. Only a caught
        // AdException leads past the try block, so failure holds a value below.
        const Core::AdResult result = co_await advert;
        co_return result == Core::AdResult::RewardGranted;
    } catch (const Core::AdException& e) {
        failure = e;
    }
    kLog.Error(*failure, "Failed to display ad {AdErrorCode}: {AdErrorMessage}", failure->ErrorCode,
               failure->DiagnosticError);
    // No advert (none to fill, or the category's cap reached) earns nothing: granting anyway would let every
    // reward past the backend's cap. The player is told to come back later.
    if (toasts_) toasts_->ShowToast(FailureText(*failure), ToastSeconds);
    co_return false;
}

} // namespace QMX::Hud
