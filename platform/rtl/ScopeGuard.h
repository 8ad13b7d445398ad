#pragma once
// Runs a cleanup when the scope ends, however it ends (return or exception), unless
// dismissed first: the "undo on every way out" half of a step.
//
//   TScopeGuard undo([&] { DestroyPortHandle(); });
//   ApplyPortSettings();
//   undo.Dismiss();  // kept: the step succeeded
//
// A cleanup that throws on a normal way out passes its exception on; while another exception
// is on its way, the cleanup's own is dropped so that the first one arrives.
//
// TValueScope is the common case of a cleanup that puts one variable back: it keeps the
// variable's value, optionally sets a new one, and restores the kept value when the scope ends.
//
//   TValueScope quiet(FDisableChange, true);  // true until the scope ends, then as before
//   TValueScope keep(FPrecision);             // changed below as needed, restored at the end

#include <exception>
#include <utility>

template <typename F>
class TScopeGuard {
public:
  explicit TScopeGuard(F Cleanup) : FCleanup(std::move(Cleanup)) {}
  ~TScopeGuard() noexcept(false) {
    if (!FActive) return;
    if (std::uncaught_exceptions() == FUnwinding) {
      FCleanup();
      return;
    }
    try {
      FCleanup();
    } catch (...) {
    }
  }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;

  void Dismiss() { FActive = false; }

private:
  F FCleanup;
  bool FActive = true;
  int FUnwinding = std::uncaught_exceptions();
};

template <typename T>
class TValueScope {
public:
  explicit TValueScope(T& Var) : FVar(Var), FOld(Var) {}
  template <typename U>
  TValueScope(T& Var, U&& Value) : FVar(Var), FOld(Var) {
    FVar = std::forward<U>(Value);
  }
  ~TValueScope() { FVar = std::move(FOld); }
  TValueScope(const TValueScope&) = delete;
  TValueScope& operator=(const TValueScope&) = delete;

private:
  T& FVar;
  T FOld;
};

// The variable alone decides the type: TValueScope s(FEvent, nullptr) keeps an event.
template <typename T, typename U>
TValueScope(T&, U&&) -> TValueScope<T>;
