#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string_view>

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
    template <typename T>
    Statement &bind(int index, const std::optional<T> &value)
    {
        return value ? bind(index, *value) : bind(index, nullptr);
    }

    template <typename... Args>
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

// The server's one SQLite connection. Not thread-safe by itself: callers serialise access.
class Database {
public:
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Statement prepare(std::string_view sql);
    // Runs SQL without parameters (schema scripts).
    void executeScript(const char *sql);

    template <typename... Args>
    void execute(std::string_view sql, const Args &...args)
    {
        prepare(sql).bindAll(args...).run();
    }

    // The first column of the first row, or none when there is no row.
    template <typename... Args>
    std::optional<qint64> queryInteger(std::string_view sql, const Args &...args)
    {
        Statement statement = prepare(sql);
        statement.bindAll(args...);
        if (!statement.next())
            return std::nullopt;
        return statement.optionalInteger(0);
    }

    qint64 lastInsertId() const;
    int changes() const;

    // Rolls back on destruction unless committed.
    class Transaction {
    public:
        explicit Transaction(Database &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        Database &m_db;
        bool m_done = false;
    };

private:
    sqlite3 *m_db = nullptr;
};

} // namespace sonovela::server
