#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace QMX::Persistence {

/// An owned record that may be unset (nil in the save); copying copies the record.
/// It always holds exactly a T, never a derived type, so a copy can never slice.
template <class T> class Box
{
public:
    Box() = default;
    Box(std::nullptr_t) {}
    explicit Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}

    template <class... Args> static Box Make(Args&&... args)
    {
        Box box;
        box.ptr_ = std::make_unique<T>(std::forward<Args>(args)...);
        return box;
    }

    Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
    Box& operator=(const Box& other)
    {
        if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
        return *this;
    }
    Box(Box&&) noexcept = default;
    Box& operator=(Box&&) noexcept = default;
    Box& operator=(std::nullptr_t)
    {
        ptr_.reset();
        return *this;
    }

    T* get() const { return ptr_.get(); }
    T* operator->() const { return ptr_.get(); }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(std::nullptr_t) const { return ptr_ == nullptr; }
    void reset() { ptr_.reset(); }
    /// Sets a new default record and returns it.
    T& Emplace()
    {
        ptr_ = std::make_unique<T>();
        return *ptr_;
    }
    /// Hands the record over, leaving this unset (used when a union takes it).
    std::unique_ptr<T> Release() { return std::move(ptr_); }

private:
    std::unique_ptr<T> ptr_;
};

} // namespace QMX::Persistence
