/*
 * Keeps elements in a fixed vector and moves two wrapping indices, start_ and end_, instead of
 * moving the elements. Pushes and pops go through Increment and Decrement, while reads by position
 * go through InternalIndex, which turns a logical index into a storage slot. When start_ equals
 * end_ the buffer is either empty or full, so size_ decides which, and every push or pop must keep
 * the three in step.
 */
#pragma once

/// A fixed-capacity double-ended ring buffer: pushing onto a full buffer overwrites the opposite end.

#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "core/shared/Errors.hpp"

namespace QMX::Core {

template <class T> class CircularBuffer
{
public:
    explicit CircularBuffer(int capacity) : CircularBuffer(capacity, std::span<const T>{}) {}

    CircularBuffer(int capacity, std::span<const T> items)
    {
        // Tested before the casts below, since a negative capacity would turn into a huge size_t.
        if (capacity < 1) throw ArgumentError("Circular buffer cannot have negative or zero capacity.", "capacity");
        if (items.size() > static_cast<size_t>(capacity))
            throw ArgumentError("Too many items to fit circular buffer", "items");
        // Creates every slot up front, so T must be default-constructible, and Capacity() can be
        // read from the vector's size from here on.
        buffer_.resize(static_cast<size_t>(capacity));
        for (size_t i = 0; i < items.size(); ++i)
            buffer_[i] = items[i];
        size_ = static_cast<int>(items.size());
        // A completely filled buffer wraps at once: 3 items in capacity 3 give end_ 0, while 2
        // items give end_ 2.
        end_ = size_ == capacity ? 0 : size_;
    }

    CircularBuffer(int capacity, std::initializer_list<T> items)
        : CircularBuffer(capacity, std::span<const T>(items.begin(), items.size()))
    {}

    /// Built from a possibly missing item array (a null pointer fails like a missing argument).
    CircularBuffer(int capacity, const std::vector<T>* items)
        : CircularBuffer(capacity,
                         items ? std::span<const T>(*items) : (throw ArgumentNullError("items"), std::span<const T>{}))
    {}

    int Capacity() const { return static_cast<int>(buffer_.size()); }
    bool IsFull() const { return size_ == Capacity(); }
    bool IsEmpty() const { return size_ == 0; }
    int Size() const { return size_; }

    const T& Front() const
    {
        ThrowIfEmpty("Cannot access an empty buffer.");
        return buffer_[static_cast<size_t>(start_)];
    }
    const T& Back() const
    {
        ThrowIfEmpty("Cannot access an empty buffer.");
        // end_ is one past the last element, so an end_ of 0 means the back sits in the last
        // storage slot.
        return buffer_[static_cast<size_t>((end_ != 0 ? end_ : Capacity()) - 1)];
    }

    const T& operator[](int index) const { return buffer_[Checked(index)]; }
    T& operator[](int index) { return buffer_[Checked(index)]; }

    // On a full buffer the slot at end_ is also the front, so the write replaces the oldest
    // element. With capacity 3 holding a, b, c and both indices 0, pushing d fills slot 0, moves
    // both to 1 and reads b, c, d.
    void PushBack(T item)
    {
        const bool full = IsFull();
        buffer_[static_cast<size_t>(end_)] = std::move(item);
        Increment(end_);
        if (full)
            start_ = end_;
        else
            ++size_;
    }

    void PushFront(T item)
    {
        // Fullness is read before the indices move; size_ grows only if a slot was free.
        const bool full = IsFull();
        Decrement(start_);
        // The slot before the front held the back element; pulling end_ onto it drops that element
        // before it is overwritten.
        if (full) end_ = start_;
        buffer_[static_cast<size_t>(start_)] = std::move(item);
        if (!full) ++size_;
    }

    void PopBack()
    {
        ThrowIfEmpty("Cannot take elements from an empty buffer.");
        Decrement(end_);
        // Resets the vacated slot, so that whatever the old element held is released now and not
        // at the next overwrite.
        buffer_[static_cast<size_t>(end_)] = T{};
        --size_;
    }

    void PopFront()
    {
        ThrowIfEmpty("Cannot take elements from an empty buffer.");
        buffer_[static_cast<size_t>(start_)] = T{};
        Increment(start_);
        --size_;
    }

    /// The live elements as two slices of the storage: front part, then the wrapped part.
    std::span<const T> ArrayOne() const
    {
        if (IsEmpty()) return {};
        if (start_ < end_) return {buffer_.data() + start_, static_cast<size_t>(end_ - start_)};
        // Reached when the data wraps or the buffer is full, so the slice runs to the end of the
        // storage.
        return {buffer_.data() + start_, buffer_.size() - static_cast<size_t>(start_)};
    }
    std::span<const T> ArrayTwo() const
    {
        if (IsEmpty() || start_ < end_) return {};
        // Empty when end_ is 0, as in a full buffer that starts at slot 0.
        return {buffer_.data(), static_cast<size_t>(end_)};
    }

    std::vector<T> ToArray() const
    {
        std::vector<T> out;
        out.reserve(static_cast<size_t>(size_));
        for (const auto& x : ArrayOne())
            out.push_back(x);
        for (const auto& x : ArrayTwo())
            out.push_back(x);
        return out;
    }

    /// Front to back. Change the buffer only after the walk.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        // The iterator holds a logical position and maps it to a slot on each access, so a change
        // of start_ during a walk shifts what it sees.
        reference operator*() const { return owner_->buffer_[static_cast<size_t>(owner_->InternalIndex(index_))]; }
        const_iterator& operator++()
        {
            ++index_;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto copy = *this;
            ++index_;
            return copy;
        }
        // Only positions are compared, so both iterators must come from the same buffer.
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        friend class CircularBuffer;
        const_iterator(const CircularBuffer* owner, int index) : owner_(owner), index_(index) {}
        const CircularBuffer* owner_ = nullptr;
        int index_ = 0;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    void ThrowIfEmpty(const char* message) const
    {
        if (IsEmpty()) throw InvalidOperationError(message);
    }

    size_t Checked(int index) const
    {
        if (IsEmpty()) throw IndexOutOfRangeError("Cannot access index " + std::to_string(index) + ". Buffer is empty");
        if (index < 0 || index >= size_)
            throw IndexOutOfRangeError("Cannot access index " + std::to_string(index) + ". Buffer size is " +
                                       std::to_string(size_));
        return static_cast<size_t>(InternalIndex(index));
    }

    // Wraps by subtracting the capacity. With capacity 5 and start_ 3, index 1 gives slot 4 and
    // index 2 gives 3 + 2 - 5 = 0.
    int InternalIndex(int index) const { return start_ + (index < Capacity() - start_ ? index : index - Capacity()); }
    void Increment(int& index) const
    {
        if (++index == Capacity()) index = 0;
    }
    void Decrement(int& index) const
    {
        if (index == 0) index = Capacity();
        --index;
    }

    std::vector<T> buffer_;
    int start_ = 0;
    // Slot the next PushBack writes, kept from 0 to capacity - 1.
    int end_ = 0;
    int size_ = 0;
};

} // namespace QMX::Core
