#pragma once
// Failures inside a server are raised as ComError and turned into the
// method's HRESULT at one boundary.
#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/export.h"
#include "platform/wintypes.h"

namespace ov {

class OV_PLATFORM_API ComError : public std::exception {
 public:
  explicit ComError(HRESULT hr) noexcept : hr_(hr) {}
  HRESULT hr() const noexcept { return hr_; }
  const char* what() const noexcept override;

 private:
  HRESULT hr_;
};

// Raises a negative HRESULT; passes any other through.
inline HRESULT RaiseIfFailed(HRESULT hr) {
  if (FAILED(hr)) throw ComError(hr);
  return hr;
}

// Refuses a null output (or input) pointer with E_POINTER and answers it as a reference.
template <class T>
T& Deref(T* p) {
  if (!p) throw ComError(E_POINTER);
  return *p;
}

// The one method boundary: runs body, answers S_OK (or what body answers when it
// returns an HRESULT), a ComError's HRESULT, outOfMemory when an allocation
// failed or asked for more than a container can hold (std::bad_alloc,
// std::length_error), or E_UNEXPECTED for anything else. Storage passes its
// own STG_E_INSUFFICIENTMEMORY as outOfMemory.
template <class F>
HRESULT ComBoundary(F&& body, HRESULT outOfMemory = E_OUTOFMEMORY) noexcept {
  try {
    if constexpr (std::is_same_v<decltype(std::forward<F>(body)()), void>) {
      std::forward<F>(body)();
      return S_OK;
    } else {
      return std::forward<F>(body)();
    }
  } catch (const ComError& e) {
    return e.hr();
  } catch (const std::bad_alloc&) {
    return outOfMemory;
  } catch (const std::length_error&) {
    return outOfMemory;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace ov
