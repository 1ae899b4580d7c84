#pragma once

/// The desktop app store's own confirm dialog, shown as a window of the game's dialogs: Buy or Cancel.

#include <functional>
#include <string>

#include "platform/app_store/LocalAppStore.hpp"

namespace QMX::UI {
class IDialogSystem;
}

namespace QMX::Premium {

class AppStoreConfirmDialog final : public platform::IAppStoreConfirmDialog
{
public:
    /// `dialogs` is asked at each purchase (the dialogs exist once the HUD does); `productName` is the name the
    /// player knows the product by.
    AppStoreConfirmDialog(std::function<UI::IDialogSystem&()> dialogs,
                          std::function<std::string(const std::string& productId)> productName)
        : dialogs_(std::move(dialogs)), productName_(std::move(productName))
    {}
    void Ask(const platform::AppStoreProduct& product, std::function<void(bool buy)> answer) override;

private:
    std::function<UI::IDialogSystem&()> dialogs_;
    std::function<std::string(const std::string&)> productName_;
};

} // namespace QMX::Premium
