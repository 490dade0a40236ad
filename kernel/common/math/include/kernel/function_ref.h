#pragma once
// FunctionRef<R(Args...)>: a non-owning reference to any callable (a lambda,
// a function object or a plain function), passed by value. The subdivision and
// chord queries take their curve this way so that the topology, the faceter and
// the sewing can hand in a lambda over whatever they evaluate, without a
// heap-allocated std::function per call and without a COM pointer in the math.
//
// A referenced callable object must outlive every call through the reference;
// one bound to a temporary is valid for the full expression that created it,
// which is how the functions taking a FunctionRef use it.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ov {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_object_v<std::remove_reference_t<F>> &&
           std::is_invocable_r_v<R, F&, Args...>) FunctionRef(F&& f)
  noexcept  // NOLINT(google-explicit-constructor): converts like a function pointer
      : call_([](Target target, Args... args) -> R {
          return std::invoke(*static_cast<std::remove_reference_t<F>*>(target.object), std::forward<Args>(args)...);
        }) {
    target_.object = const_cast<void*>(static_cast<const void*>(std::addressof(f)));
  }

  template <class F>
  requires(std::is_function_v<F>&& std::is_invocable_r_v<R, F*, Args...>) FunctionRef(F* f)
  noexcept  // NOLINT(google-explicit-constructor)
      : call_([](Target target, Args... args) -> R {
          return std::invoke(reinterpret_cast<F*>(target.function), std::forward<Args>(args)...);
        }) {
    target_.function = reinterpret_cast<void (*)()>(f);
  }

  R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

 private:
  union Target {
    void* object;
    void (*function)();
  };
  Target target_;
  R (*call_)(Target, Args...);
};

}  // namespace ov
