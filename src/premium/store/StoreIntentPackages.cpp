/*
 * Answers the store-opening signal by resolving its intent to a category and product and showing
 * that product's package choice; an intent that resolves to nothing is ignored.
 */
#include "premium/store/StoreIntentPackages.hpp"

#include "core/contracts/Premium.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "ui/dialogs/DialogSystem.hpp"

namespace QMX::Premium {

namespace {
const engine::Logger kLog{"PremiumStore"};
}

void StoreIntentPackages::Initialize()
{
    onOpen_ = bus_.Subscribe<Core::StartPremiumStoreViewSignal>([this](const Core::StartPremiumStoreViewSignal& s) {
        auto where = store_.ResolveIntent(s.Intent);
        if (!where) return;
        for (const auto& category : store_.ShopCategories()) {
            if (!category || category->CategoryId() != where->first) continue;
            for (const Core::IPremiumProduct* product : category->Products())
                if (product && product->ProductId() == where->second && !product->Packages().empty()) {
                    // Kept before the dialog opens, because the dialog receives the product by
                    // reference. Products without packages are passed over and end in the warning
                    // below.
                    shown_ = category;
                    scope_.Get<UI::IDialogSystem>().ShowPremiumPackageSelectionDialog(*product);
                    return;
                }
        }
        kLog.Warning("The store opened on {ProductId}, which the store does not show", where->second);
    });
}

} // namespace QMX::Premium
