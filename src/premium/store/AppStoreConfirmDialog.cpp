/*
 * Asks the player to confirm a purchase in one of the game's dialogs and passes the choice on at
 * most once.
 */
#include "premium/store/AppStoreConfirmDialog.hpp"

#include <memory>

#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Premium {

void AppStoreConfirmDialog::Ask(const platform::AppStoreProduct& product, std::function<void(bool buy)> answer)
{
    // One answer, whichever button comes first.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
    // Both button handlers hold copies of this reply, and the shared pointer lets them see the
    // same answer.
    auto reply = [shared](bool buy) {
        if (!*shared) return;
        // Emptied before the call, so a second reply made while the answer runs finds nothing left
        // to call.
        auto once = std::move(*shared);
        *shared = nullptr;
        once(buy);
    };
    dialogs_().ShowStorePurchaseDialog(
        UI::Translator::GetTranslation(UI::Translations::AppStorePurchaseTitle),
        UI::Translator::GetTranslation(
            UI::Translations::AppStorePurchaseText,
            {engine::LogValue::From(productName_(product.Id)), engine::LogValue::From(product.LocalizedPriceString)}),
        [reply] { reply(true); }, [reply] { reply(false); });
}

} // namespace QMX::Premium
