// Reaches the implementation behind a public host class (TzrwReport, TzClientDataSet): those
// classes name ImplAccess as their friend, so that the engine's own sources reach the state while
// the plug-in's view of the class shows none of it.
#pragma once

struct ImplAccess {
  template <typename Public>
  static auto& Of(Public& object) {
    return *object.impl_;
  }
};

// The implementation of a host object.
template <typename Public>
auto& Internals(Public& object) {
  return ImplAccess::Of(object);
}
