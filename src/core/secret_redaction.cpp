#include "core/secret_redaction.h"

#include <QMutex>
#include <QSet>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

struct Secrets {
    QMutex mutex; // messages come from any thread
    QSet<QString> texts;
};

// Never destroyed: Qt still logs while its own statics are torn down after main() returns.
Secrets &secrets()
{
    static Secrets *const registered = new Secrets;
    return *registered;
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
    if (secret.size() < 8)
        return;
    Secrets &registered = secrets();
    const QMutexLocker lock(&registered.mutex);
    registered.texts.insert(secret);
}

QString SecretRedaction::redact(QString text)
{
    Secrets &registered = secrets();
    const QMutexLocker lock(&registered.mutex);
    for (const QString &secret : std::as_const(registered.texts))
        text.replace(secret, u"[redacted]"_s);
    return text;
}

void SecretRedaction::install()
{
    previousHandler = qInstallMessageHandler(redactingHandler);
}

} // namespace sonovela
