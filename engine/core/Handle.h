#pragma once
// Weak references to engine objects: a handle answers "gone" once its target was destroyed.

#include <memory>

namespace engine {

// Shared flag that an object clears when it is destroyed; handles keep it alive, not the object.
struct Liveness {
    bool alive = true;
};

// Base of everything a scene owns and can destroy.
class Object {
public:
    Object() : life_(std::make_shared<Liveness>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    // False from the moment Destroy is asked for.
    bool alive() const { return life_->alive; }
    const std::shared_ptr<Liveness>& liveness() const { return life_; }

protected:
    void mark_dead() { life_->alive = false; }

private:
    std::shared_ptr<Liveness> life_;
};

// A weak handle to an Object of type T. get() is null once the target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target) {
        if (target) life_ = target->liveness();
    }
    template <class U>
    Handle(const Handle<U>& other) : life_(other.life()), ptr_(other.raw()) {}

    T* get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool gone() const { return get() == nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    // For conversions between handle types only.
    const std::shared_ptr<Liveness>& life() const { return life_; }
    T* raw() const { return ptr_; }

private:
    std::shared_ptr<Liveness> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
