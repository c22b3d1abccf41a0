#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace sonovela::server {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared SQLite statement. Values only ever reach SQL through bind(), never through the text.
class Statement {
public:
    Statement(sqlite3 *db, std::string_view sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &operator=(Statement &&) = delete;

    Statement &bind(int index, std::nullptr_t);
    Statement &bind(int index, qint64 value);
    Statement &bind(int index, int value) { return bind(index, qint64(value)); }
    Statement &bind(int index, bool value) { return bind(index, qint64(value ? 1 : 0)); }
    Statement &bind(int index, double value);
    Statement &bind(int index, const QString &value);
    Statement &bind(int index, const QByteArray &value);
    template<typename T>
    Statement &bind(int index, const std::optional<T> &value)
    {
        return value ? bind(index, *value) : bind(index, nullptr);
    }

    template<typename... Args>
    Statement &bindAll(const Args &...args)
    {
        int index = 1;
        (bind(index++, args), ...);
        return *this;
    }

    // Steps once; true while a row is available.
    bool next();
    // Steps to the end (for statements without rows).
    void run();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    std::optional<qint64> optionalInteger(int column) const;
    std::optional<double> optionalReal(int column) const;
    std::optional<QString> optionalText(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

// The server's SQLite database. Each thread works through a connection of its own, opened on first use,
// so requests run side by side: in WAL mode readers never wait, and a writer waits (busy time-out) only
// for the one writer before it. A check that guards a write belongs in a Transaction with that write.
class Database {
public:
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Statement prepare(std::string_view sql);
    // Runs SQL without parameters (schema scripts).
    void executeScript(const char *sql);

    // For writes (and statements without rows): outside a transaction, one at a time in this process.
    template<typename... Args>
    void execute(std::string_view sql, const Args &...args)
    {
        Statement statement = prepare(sql);
        statement.bindAll(args...);
        const std::unique_lock lock = writeLockUnlessInTransaction();
        statement.run();
    }

    // The first column of the first row, or none when there is no row (or it is null).
    template<typename... Args>
    std::optional<qint64> queryInteger(std::string_view sql, const Args &...args)
    {
        Statement statement = prepare(sql);
        statement.bindAll(args...);
        if (!statement.next())
            return std::nullopt;
        return statement.optionalInteger(0);
    }

    // The same, for a text.
    template<typename... Args>
    std::optional<QString> queryText(std::string_view sql, const Args &...args)
    {
        Statement statement = prepare(sql);
        statement.bindAll(args...);
        if (!statement.next())
            return std::nullopt;
        return statement.optionalText(0);
    }

    // Both about this thread's connection.
    qint64 lastInsertId() const;
    int changes() const;

    // Takes SQLite's write lock at once (BEGIN IMMEDIATE), so what it reads stays true until it commits.
    // Inside another transaction it is a savepoint. Rolls back on destruction unless committed.
    class Transaction {
    public:
        explicit Transaction(Database &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        sqlite3 *m_connection;
        bool m_nested;
        std::unique_lock<std::mutex> m_writeLock; // held by the outermost transaction only
        bool m_done = false;
    };

private:
    sqlite3 *connection() const;
    sqlite3 *open() const;
    // Empty when this thread's connection is inside a transaction, which holds the lock already.
    std::unique_lock<std::mutex> writeLockUnlessInTransaction();

    QString m_path;
    mutable std::mutex m_connectionsMutex;
    mutable std::map<std::thread::id, sqlite3 *> m_connections;
    // Writers of this process queue here rather than in SQLite's busy handler, which sleeps 1, 2, 5, 10,
    // 15... ms between its tries: under many writers those sleeps made the slowest answers. The busy
    // time-out still covers other processes on the same file.
    std::mutex m_writeMutex;
};

} // namespace sonovela::server
