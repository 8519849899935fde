/*
 * Holds either a success value or an error, telling them apart by how it is built: a plain value
 * makes a success, and err(...) makes a failure. Accessors check the state only with assert. The
 * void specialization records success as a flag beside a default-constructed error.
 */
#pragma once
// Result<T, E>: a value or an error, never an exception. Every fallible operation of the core
// returns one, so failures can cross threads as plain values.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace th {

// The wrapper lets T and E be the same type, as in Result<std::string, std::string>, without the
// two constructors clashing.
template <class E>
struct Err {
  E error;
};

template <class E>
Err<std::decay_t<E>> err(E&& e) {
  // Decaying means err("text") stores a const char*, which the Result constructor then converts
  // into E.
  return Err<std::decay_t<E>>{std::forward<E>(e)};
}

template <class T>
struct is_err : std::false_type {};
template <class E>
struct is_err<Err<E>> : std::true_type {};

template <class T, class E>
class [[nodiscard]] Result {
 public:
  // Excludes Err and Result itself, so errors, copies and moves never go through this constructor.
  template <class U = T>
  requires(std::is_constructible_v<T, U&&> && !is_err<std::decay_t<U>>::value &&
           !std::is_same_v<std::decay_t<U>, Result>) Result(U&& value)
      : v_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Err<G> e)
      : v_(std::in_place_index<1>, std::move(e.error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return assert(ok()), std::get<0>(v_); }
  const T& value() const& { return assert(ok()), std::get<0>(v_); }
  T&& value() && { return assert(ok()), std::get<0>(std::move(v_)); }
  E& error() & { return assert(!ok()), std::get<1>(v_); }
  const E& error() const& { return assert(!ok()), std::get<1>(v_); }
  E&& error() && { return assert(!ok()), std::get<1>(std::move(v_)); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <class U>
  T value_or(U&& fallback) const& {
    // Returns a copy of the value, or the fallback converted to T.
    return ok() ? std::get<0>(v_) : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <class G>
  requires std::is_constructible_v<E, G&&> Result(Err<G> e)
      : error_(std::move(e.error)), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  E& error() & { return assert(!ok_), error_; }
  const E& error() const& { return assert(!ok_), error_; }
  E&& error() && { return assert(!ok_), std::move(error_); }

 private:
  // E must be default-constructible, since a success still holds one.
  E error_{};
  bool ok_ = true;
};

}  // namespace th
