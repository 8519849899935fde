#pragma once
// The strict JSON reader: typed decoding of records and the generic value.
//
// Every failure is an `Error` whose text reads "{message} at line {L} column {C}": the line and
// column (1-based; column 0 before the first byte of a line) of the last byte consumed where
// reading stopped. Messages:
//   - typed decoding: "missing field `x`" (the first absent required field in declaration order,
//     reported after the object's closing brace), "duplicate field `x`" (after the repeated key),
//     "invalid type: {found}, expected {expected}" and "invalid value: {found}, expected
//     {expected}", e.g. `invalid type: string "x", expected u32`, `invalid type: floating point
//     `3.0`, expected u32`, `invalid type: null, expected a string`, `invalid type: map, expected a
//     sequence`, "invalid value: integer `300`, expected u8", "invalid length 3, expected an array
//     of length 2". A scalar of the wrong kind is reported after it; an array or object of the
//     wrong kind before its opening bracket.
//   - syntax: "EOF while parsing a value", "EOF while parsing a list", "EOF while parsing an
//     object", "EOF while parsing a string", "expected value", "expected ident", "expected `:`",
//     "expected `,` or `]`", "expected `,` or `}`", "key must be a string", "trailing comma",
//     "trailing characters", "invalid number", "number out of range", "invalid escape",
//     "invalid unicode code point", "control character (\u0000-\u001F) found while parsing a
//     string", "lone leading surrogate in hex escape", "unexpected end of hex escape",
//     "recursion limit exceeded".
//
// Rules: whitespace (space, tab, line feed, carriage return) may surround the document and nothing
// else may follow it; empty input fails. Arrays and objects together nest at most 127 levels.
// Strings must be valid UTF-8 and their escapes are decoded. Integer fields take only numbers
// written without fraction or exponent (3.0 and 3e0 are floats); float fields take any number;
// numbers are never read from strings. Unknown members are read over (they must still be
// well-formed) and dropped. One bad element fails the whole document; nothing partial is returned.
//
// A record is described once:
//
//   struct Account { std::string puuid; std::optional<std::string> game_name; uint32_t level = 0;
//   }; template <> struct th::json::Describe<Account> {
//     static void fields(th::json::Fields<Account>& f) {
//       f.name("Account");                              // messages say "expected struct Account"
//       f.required("puuid", &Account::puuid);
//       f.optional("gameName", &Account::game_name);    // absent or null: empty
//       f.defaulted("summonerLevel", &Account::level);  // absent: keeps 0; null: invalid type
//     }
//   };
//   th::Result<Account, th::json::Error> r = th::json::decode<Account>(text);
//
// Instead of specialising Describe, a record may declare `void describe(th::json::Fields<T>&)` in
// its own namespace (found by argument-dependent lookup). The description is built once per type
// (thread-safe) and shared by every decode.
//
// Value types decoded: std::string, bool, every integer width (int8_t .. uint64_t; plain char
// and the character types excluded), float and double, std::vector<T>, std::optional<T> (null gives
// empty), std::map<std::string, T> (from an object; ordered by key, a repeated key keeps its last
// value), std::pair<A, B> and std::array<T, N> (from arrays of exactly that length), `Value` (any
// JSON), `RawValue` (the exact text of any well-formed value), described records and any type with
// a `Decode<T>` specialisation of your own.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/json/value.h"
#include "core/util/result.h"

namespace th::json {

struct Error {
  std::string message;
  std::size_t line = 0;    // 1-based; 0 when the error is not tied to a position in a text
  std::size_t column = 0;  // 1-based column of the last consumed byte (0: none on that line)

  // "{message} at line {line} column {column}"; only the message when line is 0 (errors of
  // from_value, which decodes an already parsed value).
  std::string text() const;
  friend bool operator==(const Error&, const Error&) = default;
};

// Parses one whole document into a generic value (same syntax rules as typed decoding).
Result<Value, Error> parse_value(std::string_view text);

// The exact bytes of one well-formed JSON value, kept unparsed (e.g. to decode it later as a
// record of its own, with duplicate keys still detected).
struct RawValue {
  std::string text;
  friend bool operator==(const RawValue&, const RawValue&) = default;
};

// The wording of "found" in invalid type / invalid value messages.
namespace unexpected {
std::string null();                      // null
std::string boolean(bool b);             // boolean `true`
std::string integer(std::uint64_t u);    // integer `300`
std::string integer(std::int64_t i);     // integer `-1`
std::string floating(double d);          // floating point `3.0`
std::string string(std::string_view s);  // string "x" (quotes, backslashes, controls escaped)
std::string sequence();                  // sequence
std::string map();                       // map
}  // namespace unexpected

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`" (serde's wording for a list of accepted names).
std::string expected_one_of(std::span<const std::string_view> names);

// Kind of the next value, as seen from its first byte.
enum class Token { null, boolean, number, string, array, object };

template <class T>
struct Decode;  // Decode<T>::expected() -> std::string; Decode<T>::decode(Decoder&, T&)

// The pull reader over one text. Typed decoding drives it; custom field functions receive it
// positioned before the field's value and must read exactly one value.
class Decoder {
 public:
  explicit Decoder(std::string_view text) : text_(text) {}

  // ---- for custom field functions -------------------------------------------------------

  // Kind of the next value (whitespace skipped, nothing consumed). Fails at end of input or on
  // a byte that starts no value.
  Result<Token, Error> peek();
  // Reads the next value as T (any decodable type).
  template <class T>
  Result<void, Error> read(T& out) {
    return Decode<T>::decode(*this, out);
  }
  template <class T>
  Result<T, Error> read() {
    T out{};
    if (auto r = Decode<T>::decode(*this, out); !r.ok()) return th::err(std::move(r).error());
    return out;
  }
  // Reads over one well-formed value.
  Result<void, Error> skip();
  // Reads a string that must equal one of `names`; gives its index. Otherwise fails with
  // `invalid value: string "x", expected one of ...` (or invalid type when not a string).
  Result<std::size_t, Error> read_one_of(std::span<const std::string_view> names);

  // Errors positioned after the last consumed byte.
  Error error(std::string message) const;
  Error invalid_type(std::string_view found, std::string_view expected) const;
  Error invalid_value(std::string_view found, std::string_view expected) const;

  // ---- primitives used by the Decode specialisations ------------------------------------

  // True (null consumed) when the next value is null; false (nothing consumed) otherwise.
  Result<bool, Error> read_null();
  Result<bool, Error> read_bool(std::string_view expected);
  Result<void, Error> read_string(std::string& out, std::string_view expected);
  // Integers without fraction or exponent within [min, max]; others fail with invalid type
  // (floats, non-numbers) or invalid value (integers out of range).
  Result<std::uint64_t, Error> read_unsigned(std::uint64_t max, std::string_view expected);
  Result<std::int64_t, Error> read_signed(std::int64_t min, std::int64_t max,
                                          std::string_view expected);
  // Any number; |value| above `max` fails with invalid value (for f32).
  Result<double, Error> read_double(double max, std::string_view expected);
  Result<void, Error> read_value(Value& out);
  Result<void, Error> read_raw(RawValue& out);

  // Arrays: begin_array, then while next_element() is true read one element; then end_array.
  Result<void, Error> begin_array(std::string_view expected);
  Result<bool, Error> next_element();
  Result<void, Error> end_array();
  // Objects: begin_object, then while next_key(key) is true: colon(), read the value; then
  // end_object. `key` stays valid until the next read from the decoder.
  Result<void, Error> begin_object(std::string_view expected);
  Result<bool, Error> next_key(std::string_view& key);
  Result<void, Error> colon();
  Result<void, Error> end_object();

  // After the document: only whitespace may remain ("trailing characters").
  Result<void, Error> finish();

 private:
  Error error_at(std::size_t offset, std::string message) const;
  Error peek_error(std::string message) const;
  bool skip_whitespace();  // false at end of input
  Result<void, Error> parse_string(std::string& out);
  // With `grammar_only`, a value is only checked for JSON grammar (for skipped values): a \u
  // escape needs four hex digits but no surrogate pairing, and a number is not converted.
  Result<void, Error> scan_string_fast(std::string_view& out, bool grammar_only = false);
  Result<void, Error> parse_escape(std::string& out, bool grammar_only = false);
  Result<std::uint16_t, Error> parse_hex4();
  Result<void, Error> expect_ident(std::string_view rest);
  struct Number;
  Result<Number, Error> parse_number(bool grammar_only = false);
  Result<void, Error> invalid_type_here(std::string_view expected);
  Result<void, Error> enter();
  Result<void, Error> parse_value_into(Value& out);

  std::string_view text_;
  std::size_t pos_ = 0;
  int remaining_depth_ = 128;
  bool first_ = false;  // first element/member of the current array/object not yet read
  std::string scratch_;
};

// ---- records ------------------------------------------------------------------------------

enum class Presence { required, optional, defaulted };

template <class T>
class Fields;

// Specialise with `static void fields(Fields<T>&)` to describe record T.
template <class T>
struct Describe;

template <class T>
concept DescribedBySpecialisation = requires(Fields<T>& f) {
  Describe<T>::fields(f);
};
template <class T>
concept DescribedByFunction = requires(Fields<T>& f) {
  describe(f);
};
template <class T>
concept Record = std::is_class_v<T> &&(DescribedBySpecialisation<T> || DescribedByFunction<T>);

template <class T>
const Fields<T>& fields_of();

template <class T>
class Fields {
 public:
  // Name used in messages: "expected struct {name}" (otherwise "expected a map").
  void name(std::string_view record_name) { expected_ = "struct " + std::string(record_name); }

  // Absent member: "missing field `key`". Null or a value of another kind: invalid type.
  template <class M>
  void required(std::string_view key, M T::*member) {
    required(key, member, [](Decoder& d, M& out) { return d.read(out); });
  }
  // `decode(Decoder&, M&) -> Result<void, Error>` reads the value itself.
  template <class M, class F>
  void required(std::string_view key, M T::*member, F decode) {
    add(key, Presence::required, plain(member, std::move(decode)), {});
  }

  // Absent or null member: empty.
  template <class M>
  void optional(std::string_view key, std::optional<M> T::*member) {
    optional(key, member, [](Decoder& d, M& out) { return d.read(out); });
  }
  // `decode(Decoder&, M&)` reads a value that is not null.
  template <class M, class F>
  void optional(std::string_view key, std::optional<M> T::*member, F decode) {
    add(
        key, Presence::optional,
        [member, decode = std::move(decode)](Decoder& d, T& out) -> Result<void, Error> {
          auto is_null = d.read_null();
          if (!is_null.ok()) return th::err(std::move(is_null).error());
          if (*is_null) {
            (out.*member).reset();
            return {};
          }
          return decode(d, (out.*member).emplace());
        },
        [member](T& out) { (out.*member).reset(); });
  }

  // Absent member: the member keeps the value it has in a default-constructed T. Null: invalid
  // type (unless M itself takes null).
  template <class M>
  void defaulted(std::string_view key, M T::*member) {
    defaulted(key, member, [](Decoder& d, M& out) { return d.read(out); });
  }
  template <class M, class F>
  void defaulted(std::string_view key, M T::*member, F decode) {
    add(key, Presence::defaulted, plain(member, std::move(decode)), {});
  }

  // Members are matched through `matcher` instead of by key: it gives the index of the field in
  // declaration order, or any index >= the number of fields for a member to skip. Keys then only
  // name the fields in messages.
  void match_names(std::function<std::size_t(std::string_view)> matcher) {
    matcher_ = std::move(matcher);
  }

  std::size_t size() const { return entries_.size(); }
  const std::string& expected() const { return expected_; }

  // Reads one object into `out` (whose fields start as in a default-constructed T).
  Result<void, Error> decode(Decoder& d, T& out) const;

 private:
  template <class U>
  friend const Fields<U>& fields_of();

  struct Entry {
    std::string key;
    Presence presence;
    std::function<Result<void, Error>(Decoder&, T&)> decode;
    std::function<void(T&)> clear;
  };

  template <class M, class F>
  static std::function<Result<void, Error>(Decoder&, T&)> plain(M T::*member, F decode) {
    return [member, decode = std::move(decode)](Decoder& d, T& out) -> Result<void, Error> {
      return decode(d, out.*member);
    };
  }
  void add(std::string_view key, Presence presence,
           std::function<Result<void, Error>(Decoder&, T&)> decode, std::function<void(T&)> clear) {
    entries_.push_back(Entry{std::string(key), presence, std::move(decode), std::move(clear)});
  }
  void finish() {
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].key, i);
  }
  std::size_t find(std::string_view key) const {
    if (matcher_) return matcher_(key);
    auto it = index_.find(key);
    return it == index_.end() ? entries_.size() : it->second;
  }

  std::string expected_ = "a map";
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, std::less<>> index_;
  std::function<std::size_t(std::string_view)> matcher_;
};

template <class T>
const Fields<T>& fields_of() {
  static const Fields<T> fields = [] {
    Fields<T> f;
    if constexpr (DescribedBySpecialisation<T>) {
      Describe<T>::fields(f);
    } else {
      describe(f);
    }
    f.finish();
    return f;
  }();
  return fields;
}

namespace detail {
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string invalid_length(std::size_t length, std::string_view expected);
}  // namespace detail

template <class T>
Result<void, Error> Fields<T>::decode(Decoder& d, T& out) const {
  if (auto r = d.begin_object(expected_); !r.ok()) return r;
  const std::size_t count = entries_.size();
  std::uint64_t small_seen[4] = {0, 0, 0, 0};
  std::vector<bool> large_seen;
  if (count > 256) large_seen.assign(count, false);
  auto seen = [&](std::size_t i) {
    return count > 256 ? bool(large_seen[i]) : ((small_seen[i / 64] >> (i % 64)) & 1) != 0;
  };
  auto mark = [&](std::size_t i) {
    if (count > 256) {
      large_seen[i] = true;
    } else {
      small_seen[i / 64] |= std::uint64_t{1} << (i % 64);
    }
  };
  std::string_view key;
  for (;;) {
    auto more = d.next_key(key);
    if (!more.ok()) return th::err(std::move(more).error());
    if (!*more) break;
    const std::size_t i = find(key);
    if (i < count) {
      if (seen(i)) return th::err(d.error(detail::duplicate_field(entries_[i].key)));
      mark(i);
    }
    if (auto r = d.colon(); !r.ok()) return r;
    if (i < count) {
      if (auto r = entries_[i].decode(d, out); !r.ok()) return r;
    } else {
      if (auto r = d.skip(); !r.ok()) return r;
    }
  }
  if (auto r = d.end_object(); !r.ok()) return r;
  for (std::size_t i = 0; i < count; ++i) {
    if (seen(i)) continue;
    if (entries_[i].presence == Presence::required) {
      return th::err(d.error(detail::missing_field(entries_[i].key)));
    }
    if (entries_[i].clear) entries_[i].clear(out);
  }
  return {};
}

// ---- Decode specialisations ---------------------------------------------------------------

namespace detail {
template <class T>
inline constexpr bool is_char_type =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;
template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool> && !is_char_type<T>;
template <class T>
std::string integer_name() {
  return (std::is_signed_v<T> ? "i" : "u") + std::to_string(sizeof(T) * 8);
}
}  // namespace detail

template <>
struct Decode<bool> {
  static std::string expected() { return "a boolean"; }
  static Result<void, Error> decode(Decoder& d, bool& out) {
    auto r = d.read_bool(expected());
    if (!r.ok()) return th::err(std::move(r).error());
    out = *r;
    return {};
  }
};

template <>
struct Decode<std::string> {
  static std::string expected() { return "a string"; }
  static Result<void, Error> decode(Decoder& d, std::string& out) {
    return d.read_string(out, expected());
  }
};

template <detail::Integer T>
struct Decode<T> {
  static std::string expected() { return detail::integer_name<T>(); }
  static Result<void, Error> decode(Decoder& d, T& out) {
    if constexpr (std::is_signed_v<T>) {
      auto r =
          d.read_signed(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), expected());
      if (!r.ok()) return th::err(std::move(r).error());
      out = static_cast<T>(*r);
    } else {
      auto r = d.read_unsigned(std::numeric_limits<T>::max(), expected());
      if (!r.ok()) return th::err(std::move(r).error());
      out = static_cast<T>(*r);
    }
    return {};
  }
};

template <std::floating_point T>
struct Decode<T> {
  static std::string expected() { return sizeof(T) == 4 ? "f32" : "f64"; }
  static Result<void, Error> decode(Decoder& d, T& out) {
    auto r = d.read_double(static_cast<double>(std::numeric_limits<T>::max()), expected());
    if (!r.ok()) return th::err(std::move(r).error());
    out = static_cast<T>(*r);
    return {};
  }
};

template <>
struct Decode<Value> {
  static std::string expected() { return "any valid JSON value"; }
  static Result<void, Error> decode(Decoder& d, Value& out) { return d.read_value(out); }
};

template <>
struct Decode<RawValue> {
  static std::string expected() { return "any valid JSON value"; }
  static Result<void, Error> decode(Decoder& d, RawValue& out) { return d.read_raw(out); }
};

template <class T>
struct Decode<std::optional<T>> {
  static std::string expected() { return Decode<T>::expected(); }
  static Result<void, Error> decode(Decoder& d, std::optional<T>& out) {
    auto is_null = d.read_null();
    if (!is_null.ok()) return th::err(std::move(is_null).error());
    if (*is_null) {
      out.reset();
      return {};
    }
    return Decode<T>::decode(d, out.emplace());
  }
};

template <class T, class A>
struct Decode<std::vector<T, A>> {
  static std::string expected() { return "a sequence"; }
  static Result<void, Error> decode(Decoder& d, std::vector<T, A>& out) {
    out.clear();
    if (auto r = d.begin_array(expected()); !r.ok()) return r;
    for (;;) {
      auto more = d.next_element();
      if (!more.ok()) return th::err(std::move(more).error());
      if (!*more) break;
      if constexpr (std::is_same_v<T, bool>) {
        bool b = false;
        if (auto r = Decode<bool>::decode(d, b); !r.ok()) return r;
        out.push_back(b);
      } else if (auto r = Decode<T>::decode(d, out.emplace_back()); !r.ok()) {
        return r;
      }
    }
    return d.end_array();
  }
};

template <class T, class C, class A>
struct Decode<std::map<std::string, T, C, A>> {
  static std::string expected() { return "a map"; }
  static Result<void, Error> decode(Decoder& d, std::map<std::string, T, C, A>& out) {
    out.clear();
    if (auto r = d.begin_object(expected()); !r.ok()) return r;
    std::string_view key;
    for (;;) {
      auto more = d.next_key(key);
      if (!more.ok()) return th::err(std::move(more).error());
      if (!*more) break;
      std::string name(key);
      if (auto r = d.colon(); !r.ok()) return r;
      T value{};
      if (auto r = Decode<T>::decode(d, value); !r.ok()) return r;
      out.insert_or_assign(std::move(name), std::move(value));
    }
    return d.end_object();
  }
};

namespace detail {
// Reads an array of exactly `n` elements through `element(i)`; fails with invalid length.
template <class F>
Result<void, Error> read_fixed_array(Decoder& d, std::size_t n, const std::string& expected,
                                     F element) {
  if (auto r = d.begin_array(expected); !r.ok()) return r;
  std::size_t count = 0;
  for (;;) {
    auto more = d.next_element();
    if (!more.ok()) return th::err(std::move(more).error());
    if (!*more) break;
    if (count < n) {
      if (auto r = element(count); !r.ok()) return r;
    } else if (auto r = d.skip(); !r.ok()) {
      return r;
    }
    ++count;
  }
  if (auto r = d.end_array(); !r.ok()) return r;
  if (count != n) return th::err(d.error(invalid_length(count, expected)));
  return {};
}
}  // namespace detail

template <class T, std::size_t N>
struct Decode<std::array<T, N>> {
  static std::string expected() { return "an array of length " + std::to_string(N); }
  static Result<void, Error> decode(Decoder& d, std::array<T, N>& out) {
    return detail::read_fixed_array(d, N, expected(),
                                    [&](std::size_t i) { return Decode<T>::decode(d, out[i]); });
  }
};

template <class A, class B>
struct Decode<std::pair<A, B>> {
  static std::string expected() { return "a tuple of size 2"; }
  static Result<void, Error> decode(Decoder& d, std::pair<A, B>& out) {
    return detail::read_fixed_array(d, 2, expected(), [&](std::size_t i) {
      return i == 0 ? Decode<A>::decode(d, out.first) : Decode<B>::decode(d, out.second);
    });
  }
};

template <Record T>
struct Decode<T> {
  static std::string expected() { return fields_of<T>().expected(); }
  static Result<void, Error> decode(Decoder& d, T& out) { return fields_of<T>().decode(d, out); }
};

// ---- entry points -------------------------------------------------------------------------

// Decodes one whole document as T (a record, a vector or map of records, any decodable type).
template <class T>
Result<T, Error> decode(std::string_view text) {
  Decoder d(text);
  T out{};
  if (auto r = Decode<T>::decode(d, out); !r.ok()) return th::err(std::move(r).error());
  if (auto r = d.finish(); !r.ok()) return th::err(std::move(r).error());
  return out;
}

// Decodes an already parsed value as T with the same rules. Errors carry no position (line and
// column 0, text() is the message alone). A repeated key cannot be seen any more in a Value;
// decode a RawValue's text instead where that matters.
template <class T>
Result<T, Error> from_value(const Value& value) {
  auto r = decode<T>(value.dump());
  if (!r.ok()) {
    Error e = std::move(r).error();
    e.line = 0;
    e.column = 0;
    return th::err(std::move(e));
  }
  return r;
}

}  // namespace th::json
