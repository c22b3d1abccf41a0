#pragma once

#include <QString>

namespace sonovela {

// Keeps secrets (tokens) out of every log line: a message handler replaces each registered
// secret by "[redacted]" before the line is written.
class SecretRedaction {
public:
    static void add(const QString &secret);
    static QString redact(QString text);
    // Installs the redacting handler in front of Qt's default one.
    static void install();
};

} // namespace sonovela
