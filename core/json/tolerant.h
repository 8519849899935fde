#pragma once
// Tolerant reading of the League client's replies: the text must be JSON (strict syntax), but a
// member that is missing, null or of another kind is simply absent.
//
// Getters take an object value (anything else has no members) and one key, or a list of keys
// tried in order: the first member that is present with a readable value wins. Overloads taking
// a `const Value*` treat nullptr as "no value", so lookups chain:
//   get_u64(get_object(reply, "stats"), {"kills", "CHAMPIONS_KILLED"})
//
// Numbers: get_u64 and get_i64 take integers, and floats only when finite and integral (3.0 yes,
// 3.5 no). A number beyond the target range saturates to its largest or smallest value (1e30
// gives UINT64_MAX for get_u64, 18446744073709551615 gives INT64_MAX for get_i64), never an
// out-of-range cast; negative numbers are absent for get_u64. get_f64 takes any number. Numbers
// are never read from strings here.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json/json.h"
#include "core/json/value.h"
#include "core/util/result.h"

namespace th::json {

// The client's reply as a value; text that is not JSON gives "Réponse du client illisible : {}"
// filled with the reader's error text.
Result<Value, std::string> parse_client_reply(std::string_view text);

inline constexpr std::string_view client_reply_unreadable = "Réponse du client illisible : {}";

// Tolerant readings of one value.
std::optional<std::string> read_string(const Value* v);
std::optional<bool> read_bool(const Value* v);
std::optional<std::int64_t> read_i64(const Value* v);
std::optional<std::uint64_t> read_u64(const Value* v);
std::optional<double> read_f64(const Value* v);
const Value* read_object(const Value* v);  // v itself when it is an object
const Value* read_array(const Value* v);   // v itself when it is an array

// Member `key` of `object` when present and not null; nullptr otherwise.
const Value* member(const Value* object, std::string_view key);
// The first of `keys` whose member is present and not null (whatever its kind).
const Value* find_first(const Value* object, std::span<const std::string_view> keys);
const Value* find_first(const Value* object, std::initializer_list<std::string_view> keys);

#define TH_JSON_TOLERANT_GETTER(name, type)                                             \
  type name(const Value* object, std::string_view key);                                 \
  type name(const Value* object, std::span<const std::string_view> keys);               \
  type name(const Value* object, std::initializer_list<std::string_view> keys);         \
  inline type name(const Value& object, std::string_view key) {                         \
    return name(&object, key);                                                          \
  }                                                                                     \
  inline type name(const Value& object, std::span<const std::string_view> keys) {       \
    return name(&object, keys);                                                         \
  }                                                                                     \
  inline type name(const Value& object, std::initializer_list<std::string_view> keys) { \
    return name(&object, keys);                                                         \
  }

TH_JSON_TOLERANT_GETTER(get_string, std::optional<std::string>)
TH_JSON_TOLERANT_GETTER(get_bool, std::optional<bool>)
TH_JSON_TOLERANT_GETTER(get_i64, std::optional<std::int64_t>)
TH_JSON_TOLERANT_GETTER(get_u64, std::optional<std::uint64_t>)
TH_JSON_TOLERANT_GETTER(get_f64, std::optional<double>)
TH_JSON_TOLERANT_GETTER(get_object, const Value*)  // the member when it is an object
TH_JSON_TOLERANT_GETTER(get_array, const Value*)   // the member when it is an array

#undef TH_JSON_TOLERANT_GETTER

}  // namespace th::json
