#pragma once
// A member that most records never write: it takes one pointer until something writes
// to it, so a record holding several of them stays small and copies quickly (a set of
// thousands of mapping points is copied whole when it is cloned). Reading an unwritten
// value sees the value Initial::make() gives; writing makes that value first, then
// changes it. Copies copy a written value; moves move the pointer. The held value is an
// ordinary value: two records never share one.

#include <memory>

// The initial value of a Lazy_Value: a value-initialised T unless a record says otherwise.
template <typename T>
struct Lazy_Value_Default {
    static T make() { return T{}; }
};

template <typename T, typename Initial = Lazy_Value_Default<T>>
class Lazy_Value {
public:
    Lazy_Value() noexcept = default;
    Lazy_Value(const Lazy_Value& other) : held_(other.held_ ? std::make_unique<T>(*other.held_) : nullptr) {}
    Lazy_Value(Lazy_Value&&) noexcept = default;
    Lazy_Value& operator=(const Lazy_Value& other) {
        if (this == &other) return *this;
        if (!other.held_) held_.reset();
        else if (held_) *held_ = *other.held_;  // keeps this value's storage
        else held_ = std::make_unique<T>(*other.held_);
        return *this;
    }
    Lazy_Value& operator=(Lazy_Value&&) noexcept = default;
    ~Lazy_Value() = default;

    // The value to read: the initial value while nothing was written.
    const T& get() const { return held_ ? *held_ : initial(); }
    // The value to write: made from the initial value on first use.
    T& edit() {
        if (!held_) held_ = std::make_unique<T>(Initial::make());
        return *held_;
    }
    const T* operator->() const { return &get(); }
    T* operator->() { return &edit(); }

    // Whether storage is held (something was written, or a written value was copied in).
    bool held() const noexcept { return held_ != nullptr; }
    // Back to the initial value, storage released.
    void reset() noexcept { held_.reset(); }
    // Releases the storage when the held value equals the initial value (after a reader
    // wrote every field, most records hold just that).
    void release_if_initial() {
        if (held_ && *held_ == initial()) held_.reset();
    }

    friend bool operator==(const Lazy_Value& a, const Lazy_Value& b) { return a.get() == b.get(); }

    // The one initial value all unwritten members read.
    static const T& initial() {
        static const T value = Initial::make();
        return value;
    }

private:
    std::unique_ptr<T> held_;
};
