/*
 * Implements the thin layer over the SQLite C API. Every failure becomes a storage error carrying
 * either the connection's last message or the text for a result code. Column reads check the
 * index, then the stored type, then the range of the target type before converting. A `Statement`
 * or `Database` takes ownership of its handle as soon as SQLite returns it, so the handle is
 * released on every return path. A `Transaction` ends with COMMIT only through `commit`; otherwise
 * its destructor rolls back.
 */
#include "core/store/sqlite.h"

#include "core/util/unicode.h"

#include "core/util/format.h"

namespace th::sqlite {

namespace {

// Reads the connection's most recent error message, so it must run before another call on that
// connection replaces it.
CoreError database_error(sqlite3* db) {
  return storage_error(sqlite3_errmsg(db));
}

// Used when no connection can be asked, for example when opening gave no handle.
CoreError code_error(int code) {
  return storage_error(sqlite3_errstr(code));
}

// Names the stored type in column error messages; any other code, such as SQLITE_NULL, reads as
// "Null".
std::string_view type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  return unicode::is_valid_utf8(s);
}

CoreError Statement::error_here() const {
  return database_error(sqlite3_db_handle(stmt_.get()));
}

// The column name can come back null, so an empty name is written instead.
CoreError Statement::column_type_error(int index) const {
  const char* name = sqlite3_column_name(stmt_.get(), index);
  return storage_error(fill("Invalid column type {} at index: {}, name: {}",
                            type_name(sqlite3_column_type(stmt_.get(), index)), index,
                            name != nullptr ? name : ""));
}

CoreResult<void> Statement::bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_.get(), index, value) != SQLITE_OK) return err(error_here());
  return {};
}

// A value such as 2^63 would turn negative when cast, so anything above INT64_MAX is refused.
CoreResult<void> Statement::bind(int index, uint64_t value) {
  if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return err(storage_error(fill("Integer {} out of range for parameter {}", value, index)));
  }
  return bind(index, static_cast<int64_t>(value));
}

CoreResult<void> Statement::bind(int index, double value) {
  if (sqlite3_bind_double(stmt_.get(), index, value) != SQLITE_OK) return err(error_here());
  return {};
}

// The explicit length means the view need not be NUL-terminated and keeps any NUL bytes;
// SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the view may end right after
// this call.
CoreResult<void> Statement::bind(int index, std::string_view value) {
  if (sqlite3_bind_text64(stmt_.get(), index, value.data(), value.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8) != SQLITE_OK) {
    return err(error_here());
  }
  return {};
}

CoreResult<void> Statement::bind(int index, std::nullopt_t) {
  if (sqlite3_bind_null(stmt_.get(), index) != SQLITE_OK) return err(error_here());
  return {};
}

// Any other code, such as SQLITE_BUSY after the busy timeout or a constraint failure, becomes an
// error carrying the connection's message.
CoreResult<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return err(error_here());
}

void Statement::reset() {
  sqlite3_reset(stmt_.get());
}

bool Statement::is_null(int index) const {
  return sqlite3_column_type(stmt_.get(), index) == SQLITE_NULL;
}

// `min` is signed and `max` unsigned so one helper serves every integer reader. `value >= 0` is
// tested before the cast, so a negative value never turns into a huge unsigned one. For a
// `uint8_t` read, 300 fails because 300 > 255, and -1 fails because -1 < 0.
CoreResult<int64_t> Statement::get_int(int index, int64_t min, uint64_t max) const {
  if (index < 0 || index >= sqlite3_column_count(stmt_.get())) {
    return err(storage_error(fill("Invalid column index: {}", index)));
  }
  // No conversion is attempted: TEXT '5' or REAL 5.0 in an integer column is an error.
  if (sqlite3_column_type(stmt_.get(), index) != SQLITE_INTEGER) {
    return err(column_type_error(index));
  }
  const int64_t value = sqlite3_column_int64(stmt_.get(), index);
  if (value < min || (value >= 0 && static_cast<uint64_t>(value) > max)) {
    return err(storage_error(fill("Integer {} out of range at index {}", value, index)));
  }
  return value;
}

CoreResult<std::string> Statement::get_text(int index) const {
  if (index < 0 || index >= sqlite3_column_count(stmt_.get())) {
    return err(storage_error(fill("Invalid column index: {}", index)));
  }
  if (sqlite3_column_type(stmt_.get(), index) != SQLITE_TEXT) return err(column_type_error(index));
  // A null text pointer gives an empty string; otherwise exactly `size` bytes are copied, embedded
  // NULs included.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), index));
  const int size = sqlite3_column_bytes(stmt_.get(), index);
  std::string text(bytes != nullptr ? bytes : "", bytes != nullptr ? size : 0);
  // SQLite stores whatever bytes were bound, so text is checked here before it reaches callers as
  // UTF-8.
  if (!is_valid_utf8(text)) {
    return err(storage_error(fill("Invalid UTF-8 text at index {}", index)));
  }
  return text;
}

CoreResult<double> Statement::get_real(int index) const {
  if (index < 0 || index >= sqlite3_column_count(stmt_.get())) {
    return err(storage_error(fill("Invalid column index: {}", index)));
  }
  const int type = sqlite3_column_type(stmt_.get(), index);
  if (type == SQLITE_FLOAT) return sqlite3_column_double(stmt_.get(), index);
  // INTEGER is widened to double; integers above 2^53 may lose precision.
  if (type == SQLITE_INTEGER) return static_cast<double>(sqlite3_column_int64(stmt_.get(), index));
  return err(column_type_error(index));
}

template <>
CoreResult<int64_t> Statement::get<int64_t>(int index) const {
  return get_int(index, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

template <>
CoreResult<uint64_t> Statement::get<uint64_t>(int index) const {
  // Stored integers are signed 64-bit, so the upper bound is INT64_MAX and a negative value fails
  // the lower bound 0.
  auto v = get_int(index, 0, std::numeric_limits<int64_t>::max());
  if (!v) return err(std::move(v).error());
  return static_cast<uint64_t>(*v);
}

template <>
CoreResult<int32_t> Statement::get<int32_t>(int index) const {
  auto v = get_int(index, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (!v) return err(std::move(v).error());
  return static_cast<int32_t>(*v);
}

template <>
CoreResult<uint32_t> Statement::get<uint32_t>(int index) const {
  auto v = get_int(index, 0, std::numeric_limits<uint32_t>::max());
  if (!v) return err(std::move(v).error());
  return static_cast<uint32_t>(*v);
}

template <>
CoreResult<uint8_t> Statement::get<uint8_t>(int index) const {
  auto v = get_int(index, 0, std::numeric_limits<uint8_t>::max());
  if (!v) return err(std::move(v).error());
  return static_cast<uint8_t>(*v);
}

template <>
CoreResult<bool> Statement::get<bool>(int index) const {
  // Any stored integer is accepted: 0 reads as false, and any other value, such as 2 or -1, reads
  // as true.
  auto v = get_int(index, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  if (!v) return err(std::move(v).error());
  return *v != 0;
}

template <>
CoreResult<double> Statement::get<double>(int index) const {
  return get_real(index);
}

template <>
CoreResult<std::string> Statement::get<std::string>(int index) const {
  return get_text(index);
}

CoreResult<Database> Database::open(std::string_view path, int flags) {
  // SQLite takes a NUL-terminated name; a name holding a NUL cannot be handed over.
  if (path.find('\0') != std::string_view::npos) return err(code_error(SQLITE_CANTOPEN));
  // Copies the view so `c_str()` can hand SQLite a NUL-terminated name.
  const std::string name(path);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Database db;
  // The handle is owned even on failure, so the connection SQLite may return with a failed open is
  // still closed; its message is read while `db` is still alive.
  db.db_.reset(raw);
  if (rc != SQLITE_OK) {
    if (raw == nullptr) return err(code_error(rc));
    return err(database_error(raw));
  }
  // Result codes stay primary, so a failure reports the base code rather than an extended one.
  sqlite3_extended_result_codes(raw, 0);
  return db;
}

CoreResult<void> Database::set_busy_timeout(int milliseconds) {
  if (sqlite3_busy_timeout(db_.get(), milliseconds) != SQLITE_OK) {
    return err(database_error(db_.get()));
  }
  return {};
}

CoreResult<void> Database::execute_batch(const char* sql) {
  char* message = nullptr;
  // The message is allocated by SQLite and is copied before `sqlite3_free`; without one, the
  // connection's message is used.
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message != nullptr ? message : sqlite3_errmsg(db_.get());
    sqlite3_free(message);
    return err(storage_error(std::move(text)));
  }
  return {};
}

CoreResult<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int rc =
      sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  // Wrapping the handle at once finalizes it on every error return below.
  Statement stmt(raw);
  if (rc != SQLITE_OK) return err(database_error(db_.get()));
  // A null handle with SQLITE_OK means the text held no statement, for example only blanks or a
  // comment.
  if (raw == nullptr) return err(storage_error("empty statement"));
  // A constant of the program is exactly one statement; anything after it would be ignored.
  for (const char* p = tail; p != nullptr && p < sql.data() + sql.size(); ++p) {
    // Only blanks and semicolons may follow: "SELECT 1; " passes, "SELECT 1; SELECT 2" is refused,
    // and so is a trailing SQL comment.
    if (*p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != ';') {
      return err(storage_error("Multiple statements provided"));
    }
  }
  return stmt;
}

uint64_t Database::changes() const {
  // Counts the rows of the connection's latest INSERT, UPDATE or DELETE; `execute` reads it right
  // after its steps finish.
  return static_cast<uint64_t>(sqlite3_changes64(db_.get()));
}

int64_t Database::last_insert_rowid() const {
  return sqlite3_last_insert_rowid(db_.get());
}

CoreResult<Transaction> Transaction::begin(Database& db) {
  if (auto begun = db.execute_batch("BEGIN"); !begun) return err(std::move(begun).error());
  return Transaction(db);
}

Transaction::~Transaction() {
  // A committed or moved-from transaction has a null `db_` and rolls back nothing; a failed
  // ROLLBACK is ignored.
  if (db_ != nullptr) (void)db_->execute_batch("ROLLBACK");
}

CoreResult<void> Transaction::commit() {
  Database* db = db_;
  if (auto done = db->execute_batch("COMMIT"); !done) return err(std::move(done).error());
  // `db_` is cleared only after COMMIT succeeds, so after a failed COMMIT the destructor still
  // rolls back.
  db_ = nullptr;
  return {};
}

}  // namespace th::sqlite
