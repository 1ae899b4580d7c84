#pragma once
/// The "current" instance of a type: the newest one alive, whatever order the others go in.

namespace engine {

/// Held as the last member of T, so it is current only while T is whole. Main thread only.
template <class T> class Ambient
{
public:
    explicit Ambient(T& owner) noexcept : owner_(owner) { Link(); }
    ~Ambient() { Unlink(); }
    Ambient(const Ambient&) = delete;
    Ambient& operator=(const Ambient&) = delete;

    /// Makes this one current, as if it were the newest.
    void MakeCurrent() noexcept
    {
        if (newest_ == this) return;
        Unlink();
        Link();
    }

    /// The newest instance alive, or null.
    static T* Current() noexcept { return newest_ ? &newest_->owner_ : nullptr; }

private:
    void Link() noexcept
    {
        older_ = newest_;
        newer_ = nullptr;
        if (older_) older_->newer_ = this;
        newest_ = this;
    }
    // Wherever this one stands: the newest, or in the middle with newer ones still alive.
    void Unlink() noexcept
    {
        if (older_) older_->newer_ = newer_;
        if (newer_)
            newer_->older_ = older_;
        else
            newest_ = older_;
        older_ = newer_ = nullptr;
    }

    T& owner_;
    Ambient* older_ = nullptr;
    Ambient* newer_ = nullptr;
    static inline Ambient* newest_ = nullptr;
};

} // namespace engine
