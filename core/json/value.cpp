/*
 * Holds a parsed JSON value and writes it back out as compact text. Value is tagged: kind_ says
 * which of scalar_, string_, array_ or object_ holds the data, and each accessor checks kind_
 * first, giving nullopt or nullptr on a mismatch. Object keeps its members in a vector in
 * insertion order and looks them up by linear scan. insert_or_assign keeps keys unique, which the
 * equality test relies on. Lookup goes through find, at and pointer; output goes through dump,
 * which walks the tree with dump_to and append_double.
 */
#include "core/json/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/util/quoted.h"

namespace th::json {

// ---- Object --------------------------------------------------------------------------------

Object::Object() = default;
Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

std::vector<Member>::const_iterator Object::begin() const {
  return members_.begin();
}
std::vector<Member>::const_iterator Object::end() const {
  return members_.end();
}

// Linear scan in insertion order; since keys are unique, the first match is the only one.
const Value* Object::find(std::string_view key) const {
  for (const Member& m : members_) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

Value* Object::find(std::string_view key) {
  for (Member& m : members_) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

// Replacing in place keeps the member's original position, so dump order stays insertion order and
// no duplicate key is added.
void Object::insert_or_assign(std::string key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  members_.push_back(Member{std::move(key), std::move(value)});
}

bool operator==(const Object& a, const Object& b) {
  if (a.size() != b.size()) return false;
  // Keys are unique on both sides, so equal sorted key lists mean equal key sets.
  constexpr std::size_t sort_from = 16;
  // Below 16 members each of a's keys is looked up in b, which is quadratic but allocates nothing;
  // member order does not matter, so {"a":1,"b":2} equals {"b":2,"a":1}.
  if (a.size() < sort_from) {
    for (const Member& m : a) {
      const Value* other = b.find(m.key);
      if (other == nullptr || !(*other == m.value)) return false;
    }
    return true;
  }
  // From 16 members on, both sides are sorted by key through pointers, without copying members,
  // and then compared pairwise.
  auto sorted = [](const Object& o) {
    std::vector<const Member*> v;
    v.reserve(o.size());
    for (const Member& m : o) v.push_back(&m);
    std::sort(v.begin(), v.end(), [](const Member* x, const Member* y) { return x->key < y->key; });
    return v;
  };
  const auto sa = sorted(a);
  const auto sb = sorted(b);
  for (std::size_t i = 0; i < sa.size(); ++i) {
    if (sa[i]->key != sb[i]->key || !(sa[i]->value == sb[i]->value)) return false;
  }
  return true;
}

// ---- Value ---------------------------------------------------------------------------------

Value::Value() = default;
Value::Value(std::nullptr_t) {}
Value::Value(bool b) : kind_(Kind::boolean) {
  scalar_.b = b;
}
// A NaN or infinity leaves kind_ at its default, so this constructor never stores a non-finite
// number as floating.
Value::Value(double d) {
  if (std::isfinite(d)) {
    kind_ = Kind::floating;
    scalar_.d = d;
  }
}
Value::Value(const char* s) : kind_(Kind::string), string_(s) {}
Value::Value(std::string_view s) : kind_(Kind::string), string_(s) {}
Value::Value(std::string s) : kind_(Kind::string), string_(std::move(s)) {}
Value::Value(Array a) : kind_(Kind::array), array_(std::move(a)) {}
Value::Value(Object o) : kind_(Kind::object), object_(std::move(o)) {}
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

bool Value::is_number() const {
  return kind_ == Kind::unsigned_integer || kind_ == Kind::signed_integer ||
         kind_ == Kind::floating;
}

bool Value::is_integer() const {
  return kind_ == Kind::unsigned_integer || kind_ == Kind::signed_integer;
}

std::optional<bool> Value::as_bool() const {
  if (kind_ != Kind::boolean) return std::nullopt;
  return scalar_.b;
}

std::optional<std::uint64_t> Value::as_u64() const {
  if (kind_ != Kind::unsigned_integer) return std::nullopt;
  return scalar_.u;
}

std::optional<std::int64_t> Value::as_i64() const {
  if (kind_ == Kind::signed_integer) return scalar_.i;
  // Unsigned values above INT64_MAX have no signed reading and give nullopt rather than wrapping
  // to a negative number.
  if (kind_ == Kind::unsigned_integer && scalar_.u <= static_cast<std::uint64_t>(INT64_MAX)) {
    return static_cast<std::int64_t>(scalar_.u);
  }
  return std::nullopt;
}

std::optional<double> Value::as_f64() const {
  switch (kind_) {
    case Kind::unsigned_integer:
      // Large integers convert to the nearest double, so 18446744073709551615 comes back as
      // 18446744073709551616.0.
      return static_cast<double>(scalar_.u);
    case Kind::signed_integer:
      return static_cast<double>(scalar_.i);
    case Kind::floating:
      return scalar_.d;
    default:
      return std::nullopt;
  }
}

// The pointer aims into this value and stays valid only while the value lives unchanged.
const std::string* Value::as_string() const {
  return kind_ == Kind::string ? &string_ : nullptr;
}
const Array* Value::as_array() const {
  return kind_ == Kind::array ? &array_ : nullptr;
}
Array* Value::as_array() {
  return kind_ == Kind::array ? &array_ : nullptr;
}
const Object* Value::as_object() const {
  return kind_ == Kind::object ? &object_ : nullptr;
}
Object* Value::as_object() {
  return kind_ == Kind::object ? &object_ : nullptr;
}

const Value* Value::find(std::string_view key) const {
  return kind_ == Kind::object ? object_.find(key) : nullptr;
}

const Value* Value::at(std::size_t index) const {
  if (kind_ != Kind::array || index >= array_.size()) return nullptr;
  return &array_[index];
}

// Follows a JSON Pointer (RFC 6901). An empty pointer gives this value, each "/token" steps into
// an object member or an array element, and any failed step gives nullptr.
const Value* Value::pointer(std::string_view json_pointer) const {
  const Value* current = this;
  std::string_view rest = json_pointer;
  std::string token;
  while (!rest.empty()) {
    if (rest[0] != '/') return nullptr;
    rest.remove_prefix(1);
    // find returns npos when no slash remains, so the min makes the last token run to the end.
    const std::size_t end = std::min(rest.find('/'), rest.size());
    const std::string_view raw = rest.substr(0, end);
    rest.remove_prefix(end);
    token.clear();
    // Unescapes ~1 to '/' and ~0 to '~', and any other tilde makes the pointer invalid; "/a~1b/0"
    // looks up key "a/b", then element 0.
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '~') {
        token.push_back(raw[i]);
      } else if (i + 1 < raw.size() && raw[i + 1] == '0') {
        token.push_back('~');
        ++i;
      } else if (i + 1 < raw.size() && raw[i + 1] == '1') {
        token.push_back('/');
        ++i;
      } else {
        return nullptr;
      }
    }
    if (current->kind_ == Kind::object) {
      current = current->object_.find(token);
    } else if (current->kind_ == Kind::array) {
      // Array indices must be plain decimal digits with no leading zero: "0" and "12" pass, while
      // "01", "" and "-" fail; an index past the end fails inside at.
      if (token.empty() || (token.size() > 1 && token[0] == '0')) return nullptr;
      std::size_t index = 0;
      auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
      if (ec != std::errc() || ptr != token.data() + token.size()) return nullptr;
      current = current->at(index);
    } else {
      return nullptr;
    }
    if (current == nullptr) return nullptr;
  }
  return current;
}

bool operator==(const Value& a, const Value& b) {
  // Kinds must match exactly, so unsigned 1, signed 1 and 1.0 are three unequal values.
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Value::Kind::null:
      return true;
    case Value::Kind::boolean:
      return a.scalar_.b == b.scalar_.b;
    case Value::Kind::unsigned_integer:
      return a.scalar_.u == b.scalar_.u;
    case Value::Kind::signed_integer:
      return a.scalar_.i == b.scalar_.i;
    case Value::Kind::floating:
      return a.scalar_.d == b.scalar_.d;
    case Value::Kind::string:
      return a.string_ == b.string_;
    case Value::Kind::array:
      return a.array_ == b.array_;
    case Value::Kind::object:
      return a.object_ == b.object_;
  }
  return false;
}

// ---- writing -------------------------------------------------------------------------------

void append_string(std::string& out, std::string_view s) {
  append_quoted(out, s, QuoteStyle::Json);
}

// The shortest digits that read back to the same double, laid out as 123.0, 0.001, 1e16 or
// 1.5e-7: positional while the decimal exponent stays within -5 .. 16, scientific beyond.
void append_double(std::string& out, double d) {
  // Non-finite numbers have no JSON spelling, so they are written as null.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  char buf[64];
  // Without a precision, to_chars writes the shortest digits that read back exactly; 123.0 becomes
  // "1.23e+02".
  auto result = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(result.ptr - buf));
  // The sign is written first so the digit logic only sees a magnitude; -0.0 comes out as "-0.0".
  if (!sci.empty() && sci[0] == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::string_view exp_text = sci.substr(e + 1);
  // from_chars rejects a leading '+', so the plus sign that to_chars writes is stripped before the
  // exponent is parsed.
  if (!exp_text.empty() && exp_text[0] == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
  const int length = static_cast<int>(digits.size());
  // For 123.0 the digits are "123", exponent 2, k 0 and kk 3, so the first branch writes "123.0";
  // 12.5 gives "125", k -1 and kk 2, so the second branch writes "12.5".
  const int k = exponent - length + 1;  // value = digits * 10^k
  const int kk = exponent + 1;          // 10^(kk-1) <= value < 10^kk
  if (k >= 0 && kk <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(kk - length), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    out.append(digits, 0, static_cast<std::size_t>(kk));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(kk));
  } else if (kk > -5 && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += digits;
  } else {
    out.push_back(digits[0]);
    if (length > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('e');
    out += std::to_string(kk - 1);
  }
}

// Writes compact JSON with no whitespace; integers print exactly through to_string, and object
// members appear in insertion order.
void Value::dump_to(std::string& out) const {
  switch (kind_) {
    case Kind::null:
      out += "null";
      return;
    case Kind::boolean:
      out += scalar_.b ? "true" : "false";
      return;
    case Kind::unsigned_integer:
      out += std::to_string(scalar_.u);
      return;
    case Kind::signed_integer:
      out += std::to_string(scalar_.i);
      return;
    case Kind::floating:
      append_double(out, scalar_.d);
      return;
    case Kind::string:
      append_string(out, string_);
      return;
    case Kind::array:
      out.push_back('[');
      for (std::size_t i = 0; i < array_.size(); ++i) {
        if (i > 0) out.push_back(',');
        array_[i].dump_to(out);
      }
      out.push_back(']');
      return;
    case Kind::object: {
      out.push_back('{');
      bool first = true;
      for (const Member& m : object_) {
        if (!first) out.push_back(',');
        first = false;
        append_string(out, m.key);
        out.push_back(':');
        m.value.dump_to(out);
      }
      out.push_back('}');
      return;
    }
  }
}

std::string Value::dump() const {
  std::string out;
  dump_to(out);
  return out;
}

}  // namespace th::json
