#pragma once

/// The receipt of the desktop's emulated app store as the backend checks it: product id and transaction id,
/// signed with the secret the store and the backend share ("<product id>.<transaction id>", HMAC-SHA256 hex).

#include <string>
#include <string_view>

#include "wire/GameServicesAuthCode.hpp"

namespace wire {

inline std::string LocalStoreReceiptSignature(std::string_view secret, std::string_view productId,
                                              std::string_view transactionId)
{
    // The same keyed hash as the sign-in codes; only the signed text differs.
    return GameServicesSignature(secret, std::string(productId) + "." + std::string(transactionId));
}

} // namespace wire
