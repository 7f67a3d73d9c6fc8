// Ownership of the C libraries' reference-counted and freed objects.
#pragma once

#include <memory>

namespace retidos::host::pdf {

// Calls Free on the pointer when the owner goes; use as std::unique_ptr<T, FreeWith<f>>.
template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};

template <typename T, auto Free>
using OwnedPtr = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace retidos::host::pdf
