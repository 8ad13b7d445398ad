// SQLite databases: one query over a file opened read-only.
#include <sqlite3.h>

#include "platform/exchange/Exchange_p.h"
#include "platform/rtl/SysUtils.h"

namespace exchange {

using namespace detail;

// Wraps Name in double quotes and doubles each quote inside it, so a"b becomes "a""b".
String QuoteIdentifier(const String& Name) {
  String q = u"\"";
  for (Char c : Name) {
    q += c;
    if (c == u'"') q += c;
  }
  return q + u"\"";
}

namespace {

// No value may be longer than this (a generated column can make any length from a small file),
// and a result holds at most kMaxResultBytes of text; both are refused before they are made.
constexpr int kMaxValueBytes = 64 << 20;
constexpr size_t kMaxResultBytes = size_t(512) << 20;

// Declared ahead so that QueryDatabase can wrap it.
TQueryResult RunQuery(const String& FileName, const String& SQL, size_t MaxRows);

}  // namespace

// Any std::bad_alloc raised while opening, stepping or building the result is reported through
// Fail with the file name; other exceptions pass through unchanged.
TQueryResult QueryDatabase(const String& FileName, const String& SQL, size_t MaxRows) {
  try {
    return RunQuery(FileName, SQL, MaxRows);
  } catch (const std::bad_alloc&) {
    Fail(u"Cannot read database", FileName, "there is not enough memory for the query's result");
  }
}

namespace {

TQueryResult RunQuery(const String& FileName, const String& SQL, size_t MaxRows) {
  const String what = u"Cannot read database";
  CheckFileToRead(what, FileName);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(Utf8(FileName).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owns the handle even when opening failed, because SQLite may return a handle then, which must
  // still be closed; sqlite3_close_v2 accepts null.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> owner(db, sqlite3_close_v2);
  if (rc != SQLITE_OK) Fail(what, FileName, db ? sqlite3_errmsg(db) : "out of memory");
  // Waits up to 2000 ms while another connection holds a lock, instead of failing at once.
  sqlite3_busy_timeout(db, 2000);
  // Caps every string or blob value; a longer value makes sqlite3_step fail, which ends the row
  // loop.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  std::string sql = Utf8(SQL);
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stOwner(st, sqlite3_finalize);
  if (rc != SQLITE_OK) Fail(what, FileName, sqlite3_errmsg(db));
  // A query of only blanks or comments prepares to a null statement without an error.
  if (!st) Fail(what, FileName, "the query is empty");
  // Only one statement: whatever follows it must be blanks or comments.
  if (tail && *tail) {
    sqlite3_stmt* next = nullptr;
    const char* rest = nullptr;
    // A parse error in the rest counts as another statement too; "SELECT 1; -- note" passes
    // because its rest prepares to null.
    bool another = sqlite3_prepare_v2(db, tail, -1, &next, &rest) != SQLITE_OK || next != nullptr;
    sqlite3_finalize(next);
    if (another) Fail(what, FileName, "the query holds more than one statement");
  }
  // Refuses writes before any step, with a clearer message than the read-only connection would
  // give.
  if (!sqlite3_stmt_readonly(st)) Fail(what, FileName, "the query would change the database");
  TQueryResult r;
  const int n = sqlite3_column_count(st);
  for (int i = 0; i < n; ++i) {
    const char* name = sqlite3_column_name(st, i);
    r.Fields.push_back(FromUtf8(name ? name : ""));
  }
  size_t bytes = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    // Checked before the row is added, so at most MaxRows rows are kept; with MaxRows 0, any row
    // fails.
    if (r.Rows.size() >= MaxRows) Fail(what, FileName, "the query gives more rows than the grid holds");
    // Counts each value's text length plus a fixed cost per cell; three 10-byte values add 30 + 3
    // × sizeof(std::optional<String>).
    for (int i = 0; i < n; ++i) bytes += static_cast<size_t>(sqlite3_column_bytes(st, i)) + sizeof(std::optional<String>);
    if (bytes > kMaxResultBytes) Fail(what, FileName, "the query gives more data than the grid can hold in memory");
    std::vector<std::optional<String>> row(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // SQL NULL stays an empty optional, apart from an empty string.
      if (sqlite3_column_type(st, i) == SQLITE_NULL) continue;
      const unsigned char* t = sqlite3_column_text(st, i);
      // Taken after the text, so for a number it is the length of its text form.
      int len = sqlite3_column_bytes(st, i);
      row[static_cast<size_t>(i)] = FromUtf8(std::string_view(reinterpret_cast<const char*>(t ? t : reinterpret_cast<const unsigned char*>("")), static_cast<size_t>(len)));
    }
    r.Rows.push_back(std::move(row));
  }
  // Also reached when a value exceeds the length cap or the step fails midway.
  if (rc != SQLITE_DONE) Fail(what, FileName, sqlite3_errmsg(db));
  return r;
}

}  // namespace

}  // namespace exchange
