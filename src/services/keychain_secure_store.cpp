#include "services/keychain_secure_store.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <cstdio>

namespace sonovela {

namespace {

// Runs a configured keychain job and waits for it. The job is deleted later by us: QtKeychain's
// own auto-delete would race with the resumed coroutine still reading the job.
QCoro::Task<void> run(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

struct JobDeleter {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template<typename Job>
using JobPtr = std::unique_ptr<Job, JobDeleter>;

} // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName) : m_serviceName(std::move(serviceName)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::readNow(QString key)
{
    if (!m_useMemory) {
        JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_serviceName));
        job->setKey(key);
        co_await run(job.get());
        if (job->error() == QKeychain::NoError) {
            m_inKeyring.insert(key);
            co_return job->textData();
        }
        if (job->error() == QKeychain::EntryNotFound) {
            m_inKeyring.remove(key);
            co_return std::nullopt;
        }
        fallBackToMemory(job->errorString());
    }
    co_return m_memory.value(key);
}

QCoro::Task<void> KeychainSecureStore::writeNow(QString key, QString value)
{
    if (!m_useMemory) {
        const std::optional<QString> refusal = co_await writeToKeyring(key, value);
        if (!refusal)
            co_return;
        fallBackToMemory(*refusal);
    }
    m_memory.setValue(key, value);
}

QCoro::Task<bool> KeychainSecureStore::removeNow(QString key)
{
    co_await m_memory.remove(key);
    if (m_useMemory && !m_inKeyring.contains(key))
        co_return true;
    // The empty text first, then the delete: a locked keyring answers a delete as done while it
    // only hides the entry, but it refuses the write. An empty token counts as no sign-in.
    const std::optional<QString> refusal = co_await writeToKeyring(key, QString());
    JobPtr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_serviceName));
    job->setKey(key);
    co_await run(job.get());
    if (!refusal) {
        m_inKeyring.remove(key);
        co_return true;
    }
    fallBackToMemory(*refusal);
    co_return false;
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::writeToKeyring(QString key, QString value)
{
    JobPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_serviceName));
    job->setKey(key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError)
        co_return job->errorString();
    m_inKeyring.insert(key);
    co_return std::nullopt;
}

void KeychainSecureStore::fallBackToMemory(const QString &reason)
{
    if (m_useMemory)
        return;
    m_useMemory = true;
    std::fprintf(stderr, "sonovela: secure store unavailable (%s); the sign-in is kept in memory for this run only\n",
                 qPrintable(reason));
}

} // namespace sonovela
