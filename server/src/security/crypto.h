#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace sonovela::server::crypto {

// Must run once before any other call here; safe to repeat.
void initialise();

QByteArray randomBytes(std::size_t count);
QByteArray sha256(const QByteArray &data);
QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);
QString base64Url(const QByteArray &bytes);
QByteArray fromBase64Url(const QString &text);

// Argon2id cost. Production uses libsodium's interactive limits; tests may pick the minimum.
struct PasswordHashCost {
    unsigned long long opsLimit;
    std::size_t memLimit;

    static PasswordHashCost interactive();
    static PasswordHashCost minimal();
};

class PasswordHasher {
public:
    explicit PasswordHasher(PasswordHashCost cost) : m_cost(cost) {}
    // An encoded Argon2id hash that carries its own salt and parameters.
    QString hash(const QString &password) const;
    bool verify(const QString &encodedHash, const QString &password) const;

private:
    PasswordHashCost m_cost;
};

} // namespace sonovela::server::crypto
