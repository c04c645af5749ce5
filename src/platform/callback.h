// A call held as a value: a small callable (a lambda that keeps a member
// pointer, a number or a pointer) stored in place, called through one plain
// function. What std::function does for a contract's handlers and fields,
// with none of its copying and destroying machinery for every kind of
// lambda: a script class declares dozens, and each one of those costs the
// web build's download.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace cr::platform {

template <class Sig>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
public:
    Callback() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Callback>>>
    Callback(F f) {  // NOLINT(google-explicit-constructor): as a std::function takes a lambda
        static_assert(sizeof(F) <= kSize && alignof(F) <= alignof(std::max_align_t),
                      "a callback keeps a small capture only");
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "a callback keeps only what copies as bytes");
        ::new (static_cast<void*>(store_)) F(f);
        call_ = [](const void* store, Args... args) -> R {
            return (*static_cast<const F*>(store))(static_cast<Args&&>(args)...);
        };
    }
    R operator()(Args... args) const { return call_(store_, static_cast<Args&&>(args)...); }
    explicit operator bool() const { return call_ != nullptr; }

private:
    static constexpr std::size_t kSize = 2 * sizeof(void*) + sizeof(std::ptrdiff_t);
    alignas(std::max_align_t) unsigned char store_[kSize] = {};
    R (*call_)(const void*, Args...) = nullptr;
};

}  // namespace cr::platform
