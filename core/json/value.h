#pragma once
// The generic JSON value: null, a boolean, a number in the class the reader gave it (a
// non-negative integer, a negative integer or a floating-point number), a string, an array or an
// object whose members stay in document order.
//
// Number classes: an integer written without fraction or exponent is unsigned when >= 0 (-0 is
// the integer 0) and signed when negative; one that does not fit 64 bits, and every number with
// a fraction or an exponent, is a float.
//
// Equality is structural: object members compare by key whatever their order, arrays element by
// element. Numbers compare within their class only: the integer 1 and the float 1.0 differ (a
// non-negative integer is always of the unsigned class, so 1 written as a signed or an unsigned
// C++ integer is the same value).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace th::json {

class Value;
struct Member;

// The members of a JSON object in document order. A key occurs at most once: reading a document
// whose object repeats a key keeps the first place and the last value.
class Object {
 public:
  Object();
  Object(const Object&);
  Object(Object&&) noexcept;
  Object& operator=(const Object&);
  Object& operator=(Object&&) noexcept;
  ~Object();

  // The value of member `key` (exact, byte-wise comparison), or nullptr.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  // Sets member `key`: an existing member keeps its place and takes the new value, a new one is
  // appended.
  void insert_or_assign(std::string key, Value value);

  std::size_t size() const;
  bool empty() const;
  const Member& operator[](std::size_t i) const;
  std::vector<Member>::const_iterator begin() const;
  std::vector<Member>::const_iterator end() const;

  friend bool operator==(const Object& a, const Object& b);

 private:
  friend class Decoder;
  std::vector<Member> members_;
};

using Array = std::vector<Value>;

class Value {
 public:
  enum class Kind {
    null,
    boolean,
    unsigned_integer,
    signed_integer,
    floating,
    string,
    array,
    object
  };

  Value();  // null
  Value(std::nullptr_t);
  Value(bool b);
  template <std::integral I>
  requires(!std::same_as<I, bool>) Value(I i) {
    if constexpr (std::is_signed_v<I>) {
      if (i < 0) {
        kind_ = Kind::signed_integer;
        scalar_.i = static_cast<std::int64_t>(i);
        return;
      }
    }
    kind_ = Kind::unsigned_integer;
    scalar_.u = static_cast<std::uint64_t>(i);
  }
  // A non-finite number has no JSON form and gives null.
  Value(double d);
  Value(const char* s);
  Value(std::string_view s);
  Value(std::string s);
  Value(Array a);
  Value(Object o);

  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::null; }
  bool is_bool() const { return kind_ == Kind::boolean; }
  // Any number; is_integer: of an integer class (written without fraction or exponent and within
  // 64 bits).
  bool is_number() const;
  bool is_integer() const;
  bool is_string() const { return kind_ == Kind::string; }
  bool is_array() const { return kind_ == Kind::array; }
  bool is_object() const { return kind_ == Kind::object; }

  // Strict accessors: a value of another kind gives none / nullptr.
  std::optional<bool> as_bool() const;
  // An integer-class value within the range; floats are not converted.
  std::optional<std::uint64_t> as_u64() const;
  std::optional<std::int64_t> as_i64() const;
  // Any number as a double (a large integer may round).
  std::optional<double> as_f64() const;
  const std::string* as_string() const;
  const Array* as_array() const;
  Array* as_array();
  const Object* as_object() const;
  Object* as_object();

  // Member `key` of an object; nullptr when this is no object or has no such member.
  const Value* find(std::string_view key) const;
  // Element `index` of an array; nullptr when this is no array or the index is out of range.
  const Value* at(std::size_t index) const;
  // RFC 6901 JSON pointer ("" is the value itself, "/a/0/b~1c" with "~1" for "/" and "~0" for
  // "~"). Array indices are decimal without leading zeros ("-" never names an element). A
  // malformed pointer or a path that does not exist gives nullptr; nothing throws.
  const Value* pointer(std::string_view json_pointer) const;

  // Compact JSON text: no whitespace, members in their order, strings in UTF-8 with only `"`,
  // `\`, and control characters escaped (\b \t \n \f \r, others as \u00xx in lower case);
  // floats in their shortest form that reads back to the same double, always with a `.` or an
  // exponent (3.0, 0.1, 1e16, 1.5e-7) so that they read back as floats.
  std::string dump() const;
  void dump_to(std::string& out) const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  friend class Decoder;
  Kind kind_ = Kind::null;
  union {
    bool b;
    std::uint64_t u;
    std::int64_t i;
    double d;
  } scalar_{};
  std::string string_;
  Array array_;
  Object object_;
};

struct Member {
  std::string key;
  Value value;
};

inline std::size_t Object::size() const {
  return members_.size();
}
inline bool Object::empty() const {
  return members_.empty();
}
inline const Member& Object::operator[](std::size_t i) const {
  return members_[i];
}

// The writers behind dump(), for encoders that write JSON text by hand.
void append_string(std::string& out, std::string_view s);  // quoted and escaped as dump() does
void append_double(std::string& out, double d);            // as dump(); non-finite gives null

}  // namespace th::json
