/*
 * Reads League client replies leniently. parse_client_reply turns text into a Value or a message.
 * The read_ and get_ functions then pull typed data out of that Value: a missing member, a null or
 * a value of the wrong kind becomes an empty optional or nullptr instead of an error. Every getter
 * looks members up through member, so null and absent members behave the same everywhere. The
 * macro builds each get_ function from one read_ function plus that lookup.
 */
#include "core/json/tolerant.h"

#include <cmath>
#include <limits>

#include "core/util/format.h"

namespace th::json {

Result<Value, std::string> parse_client_reply(std::string_view text) {
  auto value = parse_value(text);
  // On failure the reader's own error text fills the placeholder in client_reply_unreadable, so
  // the caller receives one string rather than the parser's error type.
  if (!value.ok()) return th::err(th::fill(client_reply_unreadable, value.error().text()));
  return std::move(value).value();
}

std::optional<std::string> read_string(const Value* v) {
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return *v->as_string();
}

std::optional<bool> read_bool(const Value* v) {
  if (v == nullptr) return std::nullopt;
  return v->as_bool();
}

// Integral finite floats only; beyond [lo, hi] saturates. Comparisons are done in double with
// the bounds 2^63 and 2^64 exactly representable, so the final cast is always in range.
template <class I>
static std::optional<I> integral_float(double d) {
  if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
  // These bounds are 2^63 and 2^64; 1e30 is at least 2^64, so get_u64 yields UINT64_MAX here
  // instead of an out-of-range cast.
  constexpr double upper = std::is_signed_v<I> ? 9223372036854775808.0 : 18446744073709551616.0;
  if (d >= upper) return std::numeric_limits<I>::max();
  if constexpr (std::is_signed_v<I>) {
    if (d < -9223372036854775808.0) return std::numeric_limits<I>::min();
  } else {
    // Negative integral floats such as -3.0 are absent for unsigned targets, while -0.0 does not
    // compare below 0, so it passes and reads as 0.
    if (d < 0) return std::nullopt;
  }
  return static_cast<I>(d);
}

std::optional<std::int64_t> read_i64(const Value* v) {
  if (v == nullptr) return std::nullopt;
  switch (v->kind()) {
    case Value::Kind::signed_integer:
      return v->as_i64();
    case Value::Kind::unsigned_integer: {
      auto i = v->as_i64();
      // as_i64 is empty only for unsigned values above INT64_MAX, so 18446744073709551615
      // saturates to INT64_MAX instead of disappearing.
      return i ? i : std::optional<std::int64_t>(std::numeric_limits<std::int64_t>::max());
    }
    case Value::Kind::floating:
      return integral_float<std::int64_t>(*v->as_f64());
    default:
      return std::nullopt;
  }
}

std::optional<std::uint64_t> read_u64(const Value* v) {
  if (v == nullptr) return std::nullopt;
  // Only unsigned_integer and floating kinds are accepted, so a value of signed_integer kind is
  // absent here whatever its sign.
  switch (v->kind()) {
    case Value::Kind::unsigned_integer:
      return v->as_u64();
    case Value::Kind::floating:
      return integral_float<std::uint64_t>(*v->as_f64());
    default:
      return std::nullopt;
  }
}

std::optional<double> read_f64(const Value* v) {
  if (v == nullptr) return std::nullopt;
  // Integers are converted to double, so values beyond 2^53 may come back rounded.
  return v->as_f64();
}

const Value* read_object(const Value* v) {
  return v != nullptr && v->is_object() ? v : nullptr;
}
const Value* read_array(const Value* v) {
  return v != nullptr && v->is_array() ? v : nullptr;
}

const Value* member(const Value* object, std::string_view key) {
  if (object == nullptr) return nullptr;
  const Value* v = object->find(key);
  // Null members count as absent, so {"a": null} and {} answer alike for every getter.
  return v != nullptr && !v->is_null() ? v : nullptr;
}

const Value* find_first(const Value* object, std::span<const std::string_view> keys) {
  for (std::string_view key : keys) {
    // Stops at the first present member even when its kind is unusable; the getters below keep
    // trying later keys instead.
    if (const Value* v = member(object, key)) return v;
  }
  return nullptr;
}

const Value* find_first(const Value* object, std::initializer_list<std::string_view> keys) {
  return find_first(object, std::span<const std::string_view>(keys.begin(), keys.size()));
}

#define TH_JSON_TOLERANT_GETTER(name, type, reader)                                    \
  type name(const Value* object, std::string_view key) {                               \
    return reader(member(object, key));                                                \
  }                                                                                    \
  type name(const Value* object, std::span<const std::string_view> keys) {             \
    for (std::string_view key : keys) {                                                \
      if (auto found = reader(member(object, key))) return found;                      \
    }                                                                                  \
    return {};                                                                         \
  }                                                                                    \
  type name(const Value* object, std::initializer_list<std::string_view> keys) {       \
    return name(object, std::span<const std::string_view>(keys.begin(), keys.size())); \
  }

// With a key list, a member that is present but unreadable does not end the search, so get_u64 on
// {"kills": "x", "CHAMPIONS_KILLED": 3} with both keys gives 3.
TH_JSON_TOLERANT_GETTER(get_string, std::optional<std::string>, read_string)
TH_JSON_TOLERANT_GETTER(get_bool, std::optional<bool>, read_bool)
TH_JSON_TOLERANT_GETTER(get_i64, std::optional<std::int64_t>, read_i64)
TH_JSON_TOLERANT_GETTER(get_u64, std::optional<std::uint64_t>, read_u64)
TH_JSON_TOLERANT_GETTER(get_f64, std::optional<double>, read_f64)
TH_JSON_TOLERANT_GETTER(get_object, const Value*, read_object)
TH_JSON_TOLERANT_GETTER(get_array, const Value*, read_array)

#undef TH_JSON_TOLERANT_GETTER

}  // namespace th::json
