// Arbitrary bytes through the three JSON readers: the generic parser (parse_value), the typed
// decoder (a record with every field kind) and the tolerant reader of the client's replies.
//
// What it asserts, and why each must hold:
// - Every refusal names its place inside the text (a line and column that exist, a message):
//   the readers report the position of the byte that stopped them, and never one past the text.
// - A value the generic parser accepts writes out (dump) to text that reads back equal and
//   writes the same text again: its writer and reader are each other's inverse.
// - A text the generic parser accepts is JSON by an independent parser (nlohmann's accept): the
//   parser accepts nothing beyond the grammar.
// - A text the typed decoder accepts is one the generic parser accepts too, unless the generic
//   parser refuses it for one of the checks below: the decoder reads only the members the record
//   names and keeps a raw member as text, so a member it skips or keeps is checked for its grammar
//   only, and the generic parser, which reads every value, is the one to apply them. A raw member
//   the decoder keeps is, likewise, one value the generic parser reads or refuses for them.
// - The tolerant reader accepts exactly the texts the generic parser accepts: it reads the same
//   grammar and only differs in how a reply's fields are then looked up.
// Nothing else is asserted: what the record's own fields accept is the decoder's unit tests'.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json.h"
#include "core/json/tolerant.h"

namespace {

struct Leaf {
  std::string id;
  std::optional<double> score;
};

struct Record {
  std::uint32_t count = 0;
  std::optional<std::string> name;
  std::uint8_t level = 0;
  std::int64_t start = 0;
  bool flag = false;
  float ratio = 0;
  std::vector<Leaf> leaves;
  std::map<std::string, std::int16_t> tags;
  std::optional<std::pair<std::string, std::uint64_t>> pair;
  std::array<std::int8_t, 2> two{};
  th::json::Value any;
  th::json::RawValue raw;
  int role = 0;
};

th::Result<void, th::json::Error> read_role(th::json::Decoder& d, int& out) {
  static constexpr std::string_view names[] = {"A", "B", "C"};
  auto token = d.peek();
  if (!token.ok()) return th::err(token.error());
  if (*token == th::json::Token::number) {
    auto n = d.read<std::uint8_t>();
    if (!n.ok()) return th::err(n.error());
    out = *n;
    return {};
  }
  auto i = d.read_one_of(names);
  if (!i.ok()) return th::err(i.error());
  out = static_cast<int>(*i);
  return {};
}

void describe(th::json::Fields<Leaf>& f) {
  f.name("Leaf");
  f.required("id", &Leaf::id);
  f.optional("score", &Leaf::score);
}

void describe(th::json::Fields<Record>& f) {
  f.name("Record");
  f.required("count", &Record::count);
  f.optional("name", &Record::name);
  f.defaulted("level", &Record::level);
  f.defaulted("start", &Record::start);
  f.defaulted("flag", &Record::flag);
  f.defaulted("ratio", &Record::ratio);
  f.defaulted("leaves", &Record::leaves);
  f.defaulted("tags", &Record::tags);
  f.optional("pair", &Record::pair);
  f.defaulted("two", &Record::two);
  f.defaulted("any", &Record::any);
  f.defaulted("raw", &Record::raw);
  f.defaulted("role", &Record::role, read_role);
}

void check_position(const th::json::Error& e, std::string_view text) {
  if (e.line == 0 || e.message.empty()) std::abort();
  std::size_t lines = 1, last = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++lines, last = i + 1;
  }
  if (e.line > lines) std::abort();
  if (e.line == lines && e.column > text.size() - last) std::abort();
}

// The checks the generic parser applies beyond the grammar, that is every check parse_number and
// parse_escape (core/json/reader.cpp) leave out when they read for the grammar only, each by its
// message. The other checks of parse_escape on the way, the end of the text inside the string and
// the four hex digits of a second escape, are the grammar's own: a skipped member meets them too.
struct BeyondGrammar {
  std::string_view message;
  std::string_view source;
};
constexpr BeyondGrammar beyond_grammar[] = {
    {"number out of range", "parse_number: the value lies beyond the range of a double"},
    {"invalid number", "parse_number: the text does not convert to a double"},
    {"lone leading surrogate in hex escape",
     "parse_escape: a trailing surrogate first, or a leading one followed by an escape that is no "
     "trailing surrogate"},
    {"unexpected end of hex escape",
     "parse_escape: a leading surrogate followed by anything but a second \\u escape"},
};

bool refused_beyond_grammar(const th::json::Error& e) {
  for (const BeyondGrammar& check : beyond_grammar) {
    if (e.message == check.message) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto value = th::json::parse_value(text);
  if (value.ok()) {
    const std::string dumped = value->dump();
    auto again = th::json::parse_value(dumped);
    if (!again.ok() || !(*again == *value) || again->dump() != dumped) std::abort();
    if (!nlohmann::json::accept(text)) std::abort();
    (void)value->pointer("/0/a~1b/1");
  } else {
    check_position(value.error(), text);
  }

  auto record = th::json::decode<Record>(text);
  if (record.ok()) {
    if (!value.ok() && !refused_beyond_grammar(value.error())) std::abort();
    auto raw = th::json::parse_value(record->raw.text);
    if (!record->raw.text.empty() && !raw.ok() && !refused_beyond_grammar(raw.error()))
      std::abort();
  } else {
    check_position(record.error(), text);
  }
  if (value.ok()) (void)th::json::from_value<Record>(*value);

  auto reply = th::json::parse_client_reply(text);
  if (reply.ok() != value.ok()) std::abort();
  if (reply.ok()) {
    (void)th::json::get_u64(*reply, {"count", "level"});
    (void)th::json::get_i64(th::json::get_object(*reply, "any"), "x");
    (void)th::json::get_string(*reply, "name");
  }
  return 0;
}
