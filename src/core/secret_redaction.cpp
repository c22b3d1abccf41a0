#include "core/secret_redaction.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

QSet<QString> &secrets()
{
    static QSet<QString> registered;
    return registered;
}

QtMessageHandler previousHandler = nullptr;

void redactingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, SecretRedaction::redact(message));
}

} // namespace

void SecretRedaction::add(const QString &secret)
{
    // Very short values would redact ordinary words; real tokens are long.
    if (secret.size() >= 8)
        secrets().insert(secret);
}

QString SecretRedaction::redact(QString text)
{
    for (const QString &secret : std::as_const(secrets()))
        text.replace(secret, u"[redacted]"_s);
    return text;
}

void SecretRedaction::install()
{
    previousHandler = qInstallMessageHandler(redactingHandler);
}

} // namespace sonovela
