#pragma once
// A small RAII layer over the system SQLite: one connection, prepared statements with numbered
// parameters (?1, ?2, ...), batch execution and transactions. Column reads check the stored type
// and the range of the target type, since SQLite itself converts silently. Every failure is a
// storage CoreError carrying the database's (or the conversion's) message.
//
// A Database is not thread-safe: the store serialises every use behind its connection lock.

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/error/error.h"

namespace th::sqlite {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view bytes);

class Statement {
 public:
  Statement() = default;

  // Binding, 1-based. Unsigned values above the signed 64-bit range are refused.
  CoreResult<void> bind(int index, int64_t value);
  CoreResult<void> bind(int index, uint64_t value);
  CoreResult<void> bind(int index, double value);
  CoreResult<void> bind(int index, std::string_view value);
  CoreResult<void> bind(int index, std::nullopt_t);
  CoreResult<void> bind(int index, bool value) { return bind(index, int64_t{value ? 1 : 0}); }
  CoreResult<void> bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  CoreResult<void> bind(int index, const char* value) {
    return bind(index, std::string_view(value));
  }
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) CoreResult<void> bind(int index,
                                                                                    T value) {
    if constexpr (std::is_signed_v<T>) {
      return bind(index, static_cast<int64_t>(value));
    } else {
      return bind(index, static_cast<uint64_t>(value));
    }
  }
  template <class T>
  CoreResult<void> bind(int index, const std::optional<T>& value) {
    if (!value) return bind(index, std::nullopt);
    return bind(index, *value);
  }

  // Binds the arguments to ?1, ?2, ... in order.
  template <class... Args>
  CoreResult<void> bind_all(const Args&... args) {
    CoreResult<void> result;
    int index = 0;
    ((result.ok() ? (void)(result = bind(++index, args)) : void()), ...);
    return result;
  }

  // Runs the statement to its next row: true when a row is ready, false when it is done.
  CoreResult<bool> step();
  // Resets the statement so it can run again (the bindings stay).
  void reset();

  // Typed reads of column `index` (0-based) of the current row. Integers must be stored as
  // INTEGER and fit the type, texts as TEXT, reals as REAL or INTEGER; NULL only goes into an
  // optional.
  template <class T>
  CoreResult<T> get(int index) const;

  sqlite3_stmt* handle() const { return stmt_.get(); }

 private:
  friend class Database;
  struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  explicit Statement(sqlite3_stmt* s) : stmt_(s) {}

  CoreError error_here() const;
  CoreError column_type_error(int index) const;
  CoreResult<int64_t> get_int(int index, int64_t min, uint64_t max) const;
  CoreResult<std::string> get_text(int index) const;
  CoreResult<double> get_real(int index) const;
  bool is_null(int index) const;

  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
};

class Database {
 public:
  Database() = default;

  // Opens (and with SQLITE_OPEN_CREATE creates) the database file at `path`.
  static CoreResult<Database> open(std::string_view path, int flags);

  bool is_open() const { return db_ != nullptr; }

  // How long a statement waits for a lock held by another connection before it fails.
  CoreResult<void> set_busy_timeout(int milliseconds);

  // Runs several statements given as one text (no parameters).
  CoreResult<void> execute_batch(const char* sql);

  CoreResult<Statement> prepare(std::string_view sql);

  // Prepares, binds ?1, ?2, ... and runs a statement that returns no rows; gives the number of
  // rows it changed.
  template <class... Args>
  CoreResult<uint64_t> execute(std::string_view sql, const Args&... args) {
    auto stmt = prepare(sql);
    if (!stmt) return err(std::move(stmt).error());
    if (auto bound = stmt->bind_all(args...); !bound) return err(std::move(bound).error());
    for (;;) {
      auto row = stmt->step();
      if (!row) return err(std::move(row).error());
      if (!*row) break;
    }
    return changes();
  }

  // Runs a query expected to give at most one row, reading column 0 of it as T; none when no
  // row comes back.
  template <class T, class... Args>
  CoreResult<std::optional<T>> query_value(std::string_view sql, const Args&... args) {
    auto stmt = prepare(sql);
    if (!stmt) return err(std::move(stmt).error());
    if (auto bound = stmt->bind_all(args...); !bound) return err(std::move(bound).error());
    auto row = stmt->step();
    if (!row) return err(std::move(row).error());
    if (!*row) return std::optional<T>();
    auto value = stmt->template get<T>(0);
    if (!value) return err(std::move(value).error());
    return std::optional<T>(std::move(value).value());
  }

  uint64_t changes() const;
  int64_t last_insert_rowid() const;
  sqlite3* handle() const { return db_.get(); }

 private:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Close> db_;
};

// An explicit transaction in the connection's own mode ("BEGIN"): `commit` ends it with
// "COMMIT"; leaving it any other way ends it with "ROLLBACK".
class Transaction {
 public:
  static CoreResult<Transaction> begin(Database& db);
  Transaction(Transaction&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();
  CoreResult<void> commit();

 private:
  explicit Transaction(Database& db) : db_(&db) {}
  Database* db_;
};

template <>
CoreResult<int64_t> Statement::get<int64_t>(int index) const;
template <>
CoreResult<uint64_t> Statement::get<uint64_t>(int index) const;
template <>
CoreResult<int32_t> Statement::get<int32_t>(int index) const;
template <>
CoreResult<uint32_t> Statement::get<uint32_t>(int index) const;
template <>
CoreResult<uint8_t> Statement::get<uint8_t>(int index) const;
template <>
CoreResult<bool> Statement::get<bool>(int index) const;
template <>
CoreResult<double> Statement::get<double>(int index) const;
template <>
CoreResult<std::string> Statement::get<std::string>(int index) const;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
CoreResult<T> Statement::get(int index) const {
  static_assert(IsOptional<T>::value, "no column reader for this type");
  using V = typename T::value_type;
  if (is_null(index)) return T();
  auto value = get<V>(index);
  if (!value) return err(std::move(value).error());
  return T(std::move(value).value());
}

}  // namespace th::sqlite
