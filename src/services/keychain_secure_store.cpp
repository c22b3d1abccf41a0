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

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    if (!m_useMemory) {
        JobPtr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(m_serviceName));
        job->setKey(key);
        co_await run(job.get());
        if (job->error() == QKeychain::NoError)
            co_return job->textData();
        if (job->error() == QKeychain::EntryNotFound)
            co_return std::nullopt;
        fallBackToMemory(job->errorString());
    }
    co_return m_memory.value(key);
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    if (!m_useMemory) {
        JobPtr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(m_serviceName));
        job->setKey(key);
        job->setTextData(value);
        co_await run(job.get());
        if (job->error() == QKeychain::NoError)
            co_return;
        fallBackToMemory(job->errorString());
    }
    m_memory.setValue(key, value);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    if (!m_useMemory) {
        JobPtr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(m_serviceName));
        job->setKey(key);
        co_await run(job.get());
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
            co_return;
        fallBackToMemory(job->errorString());
    }
    co_await m_memory.remove(key);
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
