#pragma once
// The result of a purchase request, for the caller that asked for it.

#include <functional>
#include <string>

namespace zephra::sdk {

struct PurchaseCallback {
    // Values of `status`.
    static constexpr int kFailed = 0;
    static constexpr int kPurchased = 1;
    static constexpr int kCancelled = 2;
    static constexpr int kAlreadyOwned = 3;

    PurchaseCallback() = default;
    // A result with status `st` for the product with catalogue id `sid`.
    PurchaseCallback(int st, std::string sid) : status(st), skuid(std::move(sid)) {}

    // One of the values above.
    int status = kFailed;
    // Catalogue id of the product.
    std::string skuid;
};

// Receives a purchase result.
using PurchaseResultFn = std::function<void(const PurchaseCallback&)>;

}  // namespace zephra::sdk
