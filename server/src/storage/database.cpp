/*
 * Wraps SQLite so that errors become DatabaseError and handles are released by destructors. Each
 * call on Database first finds or opens the calling thread's connection, and the Statement it
 * prepares stays tied to that connection. Writers in the process take turns on one mutex, held for
 * a single execute() or for the whole life of an outermost Transaction. Statements must be gone
 * before the Database is destroyed.
 */
#include "storage/database.h"

#include <sqlite3.h>

namespace sonovela::server {

namespace {

// Reads the connection's latest error, so it has to be called before anything else uses that
// connection.
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db));
}

} // namespace

Statement::Statement(sqlite3 *db, std::string_view sql) : m_db(db)
{
    // The length is passed because a string_view need not end in a null. Only the first statement
    // in the text is compiled; scripts go through executeScript().
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_statement(other.m_statement)
{
    // Finalizing a null statement does nothing, so only the new owner releases it.
    other.m_statement = nullptr;
}

// Indexes start at 1. There is no reset, so every bind must come before the first next(); SQLite
// refuses a later one and this throws.
Statement &Statement::bind(int index, std::nullptr_t)
{
    if (sqlite3_bind_null(m_statement, index) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_statement, index, value) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 dies when this
    // method returns.
    if (sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

Statement &Statement::bind(int index, const QByteArray &value)
{
    if (sqlite3_bind_blob(m_statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, "bind");
    return *this;
}

bool Statement::next()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    // Constraint violations and an expired busy time-out end up here, not in the constructor.
    fail(m_db, "step");
}

void Statement::run()
{
    while (next()) {
    }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString Statement::text(int column) const
{
    // The text call comes first because it may convert the value to UTF-8, and the byte count must
    // be that of the converted text.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

QByteArray Statement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

std::optional<qint64> Statement::optionalInteger(int column) const
{
    // Null is tested first because integer() reads a null as 0, which would look like a real
    // value.
    return isNull(column) ? std::nullopt : std::optional(integer(column));
}

std::optional<double> Statement::optionalReal(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(real(column));
}

std::optional<QString> Statement::optionalText(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(text(column));
}

namespace {

void executeOn(sqlite3 *connection, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(connection, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before SQLite's buffer is freed, since the exception outlives it.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("script: " + message);
    }
}

} // namespace

Database::Database(const QString &path) : m_path(path)
{
    // Opened here so that a folder without write access fails at start, not at the first request.
    connection();
}

Database::~Database()
{
    // sqlite3_close() refuses a connection that still has unfinalized statements, and no lock is
    // taken here, so other threads must have finished.
    for (const auto &[thread, connection] : m_connections)
        sqlite3_close(connection);
}

sqlite3 *Database::open() const
{
    sqlite3 *connection = nullptr;
    // NOMUTEX drops SQLite's own locking, which works because a connection stays with one thread.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(m_path.toUtf8().constData(), &connection, flags, nullptr) != SQLITE_OK) {
        const std::string message = connection ? sqlite3_errmsg(connection) : "out of memory";
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(connection);
        throw DatabaseError("cannot open " + m_path.toStdString() + ": " + message);
    }
    try {
        // The busy time-out and foreign keys are settings of one connection, so each new one needs
        // them; without foreign_keys the ON DELETE rules would not run.
        executeOn(connection, "PRAGMA busy_timeout = 5000; PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; "
                              "PRAGMA synchronous = NORMAL;");
    } catch (...) {
        sqlite3_close(connection);
        throw;
    }
    return connection;
}

// A thread id is reused only after its thread ended, and with it every use of that connection.
sqlite3 *Database::connection() const
{
    std::lock_guard lock(m_connectionsMutex);
    // If open() throws, the entry stays null and the thread's next call tries again.
    sqlite3 *&connection = m_connections[std::this_thread::get_id()];
    if (!connection)
        connection = open();
    return connection;
}

Statement Database::prepare(std::string_view sql)
{
    return Statement(connection(), sql);
}

void Database::executeScript(const char *sql)
{
    executeOn(connection(), sql);
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(connection());
}

int Database::changes() const
{
    return sqlite3_changes(connection());
}

std::unique_lock<std::mutex> Database::writeLockUnlessInTransaction()
{
    if (sqlite3_get_autocommit(connection()) == 0)
        return {};
    // The mutex is not recursive: locking it again inside this thread's own transaction would
    // deadlock.
    return std::unique_lock(m_writeMutex);
}

Database::Transaction::Transaction(Database &db)
    : m_connection(db.connection()), m_nested(sqlite3_get_autocommit(m_connection) == 0),
      m_writeLock(m_nested ? std::unique_lock<std::mutex>() : std::unique_lock(db.m_writeMutex))
{
    // Savepoints can share a name because SQLite picks the innermost match, so nested transactions
    // must end in reverse order. If this throws, the m_writeLock member still frees the mutex.
    executeOn(m_connection, m_nested ? "SAVEPOINT nested" : "BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction()
{
    // ROLLBACK TO undoes the changes but keeps the savepoint, so RELEASE must remove it. The
    // result is ignored because a destructor must not throw.
    if (!m_done)
        sqlite3_exec(m_connection, m_nested ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::commit()
{
    executeOn(m_connection, m_nested ? "RELEASE nested" : "COMMIT");
    // Set only after success, so a failed COMMIT is still rolled back. The mutex stays held until
    // destruction: an outermost transaction must leave scope before its thread calls execute()
    // again.
    m_done = true;
}

} // namespace sonovela::server
