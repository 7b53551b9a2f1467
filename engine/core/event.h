#pragma once
// Delegates with equality, and multicast events whose handlers are held by owned subscriptions.
//
// A delegate made from (receiver, member function) equals any other made from the same pair, so a source
// can tell that a handler is already subscribed. A delegate made from a lambda or other callable equals
// only itself and its copies.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/handler_list.h"
#include "engine/core/subscription.h"

namespace tovak::engine {

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;

  template <class C>
  Delegate(C* receiver, R (C::*method)(Args...)) : receiver_(receiver) {
    StoreMethod(method);
    thunk_ = &CallMember<C, R (C::*)(Args...)>;
    ResolveDirect(receiver, method);
  }

  template <class C>
  Delegate(const C* receiver, R (C::*method)(Args...) const) : receiver_(receiver) {
    StoreMethod(method);
    thunk_ = &CallMember<const C, R (C::*)(Args...) const>;
    ResolveDirect(receiver, method);
  }

  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_r_v<R, F&, Args...>)
  Delegate(F&& callable)  // NOLINT(google-explicit-constructor): a callable passes wherever a delegate is expected
  {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_constructible_v<bool, const Fn&>) {
      if (!static_cast<bool>(callable)) return;  // an empty function or a null pointer: an empty delegate
    }
    auto held = std::make_shared<Fn>(std::forward<F>(callable));
    target_ = held.get();
    direct_ = &CallTarget<Fn>;
    callable_ = std::move(held);
    thunk_ = &CallCallable<Fn>;
    callable_id_ = NextCallableId();
  }

  R operator()(Args... args) const {
    if (direct_) [[likely]]
      return direct_(target_, std::forward<Args>(args)...);
    return thunk_(*this, std::forward<Args>(args)...);
  }
  explicit operator bool() const { return thunk_ != nullptr; }

  // The receiver of a member delegate, or nullptr.
  const void* Receiver() const { return receiver_; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.callable_id_ != 0 || b.callable_id_ != 0) return a.callable_id_ == b.callable_id_;
    if (!a || !b) return !a && !b;
    return a.receiver_ == b.receiver_ && a.method_type_ == b.method_type_ && a.method_size_ == b.method_size_ &&
           std::memcmp(a.method_.data(), b.method_.data(), a.method_size_) == 0;
  }

 private:
  // A call is one jump through a plain function pointer: `direct_` with `target_` for a callable and for a
  // non-virtual member function (whose address the member pointer holds), else `thunk_`, which reads the
  // member pointer at each call (a virtual one is looked up then, as the receiver is at that moment). A
  // member delegate holds the member function by value; a callable lives on the heap, shared by the
  // copies: copying or moving a delegate never allocates and never moves a callable that may be running.
  using Thunk = R (*)(const Delegate&, Args...);
  using Direct = R (*)(void*, Args...);

  template <class C, class M>
  static R CallMember(const Delegate& self, Args... args) {
    M method;
    std::memcpy(&method, self.method_.data(), sizeof(M));
    C* receiver = static_cast<C*>(const_cast<void*>(self.receiver_));
    return (receiver->*method)(std::forward<Args>(args)...);
  }
  template <class Fn>
  static R CallCallable(const Delegate& self, Args... args) {
    return (*static_cast<Fn*>(self.callable_.get()))(std::forward<Args>(args)...);
  }
  template <class Fn>
  static R CallTarget(void* target, Args... args) {
    return (*static_cast<Fn*>(target))(std::forward<Args>(args)...);
  }

  // NOTE: only where member pointers are the Itanium C++ ABI's pair {function address or 1 + vtable
  // offset, this adjustment} and a member function is called as a plain function taking `this` first
  // (x86-64 with g++; clang's function sanitizer would refuse the call). Elsewhere every member call goes
  // through the thunk.
  template <class C, class M>
  void ResolveDirect([[maybe_unused]] C* receiver, [[maybe_unused]] M method) {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    if constexpr (sizeof(M) == 2 * sizeof(void*)) {
      struct Pair {
        uintptr_t function;
        ptrdiff_t adjustment;
      } pair;
      std::memcpy(&pair, &method, sizeof pair);
      if (receiver == nullptr || (pair.function & 1) != 0) return;  // virtual: looked up at each call
      target_ = const_cast<char*>(reinterpret_cast<const char*>(receiver)) + pair.adjustment;
      direct_ = reinterpret_cast<Direct>(pair.function);
    }
#endif
  }

  template <class M>
  void StoreMethod(M method) {
    static_assert(sizeof(M) <= sizeof(method_));
    std::memcpy(method_.data(), &method, sizeof(M));
    method_size_ = sizeof(M);
    method_type_ = &typeid(M);
  }

  static uint64_t NextCallableId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }

  // What a call reads comes first.
  Direct direct_ = nullptr;
  void* target_ = nullptr;
  Thunk thunk_ = nullptr;
  const void* receiver_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  std::shared_ptr<void> callable_;
  const std::type_info* method_type_ = nullptr;
  size_t method_size_ = 0;
  uint64_t callable_id_ = 0;
};

// A multicast callback. Subscribe hands back the owned Subscription that keeps the handler; Invoke calls
// the handlers in the order they were subscribed under the delivery rules of HandlerList (handler_list.h),
// so handlers may subscribe and end subscriptions while it runs. An exception from a handler stops the
// invocation and propagates (guard it where one failing handler must not stop the others). Main thread
// only.
template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  // An empty handler is refused with an empty Subscription.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    if (!handler) return {};
    return handlers_.PushBack(std::move(handler));
  }

  // NOTE: inlined into the caller, as the delivery is (handler_list.h).
  [[gnu::always_inline]] inline void Invoke(Args... args) {
    handlers_.Deliver([&](const Handler& handler) { handler(args...); });
  }
  [[gnu::always_inline]] inline void operator()(Args... args) { Invoke(args...); }
  // Calls call(handler) for each handler under the same rules, for raisers that guard each handler.
  template <class Call>
  [[gnu::always_inline]] inline void InvokeEach(Call&& call) {
    handlers_.Deliver(std::forward<Call>(call));
  }

  // Whether an equal handler is subscribed (same receiver and member function, or the same callable).
  bool Contains(const Handler& handler) const { return handlers_.Contains(handler); }
  size_t Count() const { return handlers_.Count(); }
  bool Empty() const { return handlers_.Empty(); }
  // Drops every handler; their subscriptions become inactive. For resets between tests and runs.
  void Clear() { handlers_.Clear(); }

 private:
  HandlerList<Handler> handlers_;
};

}  // namespace tovak::engine
