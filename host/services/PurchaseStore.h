#pragma once
// What the purchase manager asks of an app store: take a purchase request and answer it later,
// from the store's own thread, through the listener. A store may answer late, twice, or never.

#include <cstdint>
#include <functional>
#include <string>

namespace host {

// Kind of product, as the store sells it.
enum class StoreProductKind : int { Consumable = 0, NonConsumable = 1, Subscription = 2 };

// How a purchase ended.
enum class StoreResult : int { Purchased = 1, Cancelled = 2, Failed = 3, AlreadyOwned = 4 };

// One purchase request.
struct StoreRequest {
    // The store's product identifier.
    std::string productId;
    StoreProductKind kind = StoreProductKind::Consumable;
};

// One answer of the store.
struct StoreAnswer {
    StoreResult result = StoreResult::Failed;
    // The product identifier of the request.
    std::string productId;
    // The store's order number; the same order delivered twice carries the same number.
    std::string orderId;
};

class PurchaseStore {
public:
    // Receives answers; called on the store's thread, never on the caller's.
    using Listener = std::function<void(const StoreAnswer&)>;

    virtual ~PurchaseStore() = default;
    // Sets the listener in place of any earlier one and answers a token for ClearListener. When it
    // returns, no call of an earlier listener is running or will start.
    virtual uint64_t SetListener(Listener listener) = 0;
    // Takes away the listener set with `token` (a later one stays). When it returns, no call of that
    // listener is running or will start.
    virtual void ClearListener(uint64_t token) = 0;
    // Queues a purchase request; false when the store refuses to take it.
    virtual bool Purchase(const StoreRequest& request) = 0;
    // A short name for log lines.
    virtual std::string Name() const = 0;
};

}  // namespace host
