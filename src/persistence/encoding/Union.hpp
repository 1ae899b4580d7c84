#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "persistence/encoding/Box.hpp"

namespace QMX::Persistence {

/// One case of a union: a concrete record type and its fixed union key.
template <std::int32_t Key, class T> struct UnionCase
{
    static constexpr std::int32_t UnionKey = Key;
    using Type = T;
};

template <class... Cases> struct UnionCaseList
{};

/// Declared once per union base: `static constexpr std::string_view Name` (the full type name used in the
/// error text) and `using Cases = UnionCaseList<UnionCase<key, Type>...>`.
template <class Base> struct UnionTraits;

namespace Detail {

template <class T, class List> struct IsCaseIn : std::false_type
{};
template <class T, class... Cases>
struct IsCaseIn<T, UnionCaseList<Cases...>> : std::bool_constant<(std::same_as<T, typename Cases::Type> || ...)>
{};

} // namespace Detail

template <class Base, class T>
concept UnionCaseOf = Detail::IsCaseIn<T, typename UnionTraits<Base>::Cases>::value;

/// A member whose record type is one of a union's cases; written with its union key.
/// Only case types can be put in, so a record the union cannot name is a compile-time error.
template <class Base> class Union
{
public:
    Union() = default;
    Union(std::nullptr_t) {}

    template <class T>
    requires UnionCaseOf<Base, T> Union(Box<T> box) : ptr_(box.Release()) {}

    template <class T, class... Args>
    requires UnionCaseOf<Base, T>
    static Union Make(Args&&... args)
    {
        Union u;
        u.ptr_ = std::make_unique<T>(std::forward<Args>(args)...);
        return u;
    }

    Union(const Union& other) : ptr_(Clone(other.ptr_.get())) {}
    Union& operator=(const Union& other)
    {
        if (this != &other) ptr_ = Clone(other.ptr_.get());
        return *this;
    }
    Union(Union&&) noexcept = default;
    Union& operator=(Union&&) noexcept = default;

    Base* Get() const { return ptr_.get(); }
    Base* operator->() const { return ptr_.get(); }
    explicit operator bool() const { return ptr_ != nullptr; }
    void reset() { ptr_.reset(); }

    /// The held record when it is exactly a T, else null.
    template <class T> T* As() const
    {
        if (!ptr_ || typeid(*ptr_) != typeid(T)) return nullptr;
        return static_cast<T*>(ptr_.get());
    }

    /// Calls f(union key, record as its case type); returns false when unset.
    template <class F> bool Visit(F&& f) const
    {
        if (!ptr_) return false;
        VisitRecord(*ptr_, std::forward<F>(f));
        return true;
    }

    /// For the reader: takes a freshly read record of a case type.
    template <class T>
    requires UnionCaseOf<Base, T>
    void Adopt(std::unique_ptr<T> record) { ptr_ = std::move(record); }

private:
    template <class F> static void VisitRecord(Base& record, F&& f)
    {
        if (!VisitCases(record, f, typename UnionTraits<Base>::Cases{}))
            throw std::logic_error("A record of type " + std::string(typeid(record).name()) +
                                   " is not a case of the union " + std::string(UnionTraits<Base>::Name));
    }

    template <class F, class... Cases> static bool VisitCases(Base& record, F& f, UnionCaseList<Cases...>)
    {
        const std::type_info& type = typeid(record);
        return ((type == typeid(typename Cases::Type)
                     ? (f(Cases::UnionKey, static_cast<typename Cases::Type&>(record)), true)
                     : false) ||
                ...);
    }

    static std::unique_ptr<Base> Clone(Base* source)
    {
        if (!source) return nullptr;
        std::unique_ptr<Base> copy;
        VisitRecord(*source, [&](std::int32_t, auto& record) {
            copy = std::make_unique<std::remove_cvref_t<decltype(record)>>(record);
        });
        return copy;
    }

    std::unique_ptr<Base> ptr_;
};

} // namespace QMX::Persistence
