#include "services/collective_service.h"

#include "models/answer_reader.h"
#include "services/api_service.h"
#include "services/list_answers.h"

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

QString collectivePath(qint64 collectiveId)
{
    return u"/collectives/"_s + QString::number(collectiveId);
}

} // namespace

CollectiveService::CollectiveService(ApiService &apiService) : m_apiService(apiService) {}

QCoro::Task<QList<Collective>> CollectiveService::getCollectives()
{
    const JsonValue answer = co_await m_apiService.get(u"/collectives/"_s);
    co_return readRecordListAnswer<Collective>(answer);
}

QCoro::Task<Collective> CollectiveService::createCollective(QString name, QString bio, QString password)
{
    const JsonObject body{{u"name"_s, name}, {u"bio"_s, bio}, {u"password"_s, password}};
    const JsonValue answer = co_await m_apiService.post(u"/collectives/"_s, body);
    co_return readRecordAnswer<Collective>(answer);
}

QCoro::Task<Collective> CollectiveService::updateCollective(qint64 collectiveId, QString bio, QString name, QString password)
{
    JsonObject body{{u"name"_s, name}, {u"bio"_s, bio}};
    if (!password.isEmpty())
        body.insert(u"password"_s, password);
    const JsonValue answer = co_await m_apiService.put(collectivePath(collectiveId), body);
    co_return readRecordMember<Collective>(answer, u"collective"_s);
}

QCoro::Task<void> CollectiveService::updateCollectiveImage(qint64 collectiveId, PickedFile file)
{
    return ignoringAnswer(
        m_apiService.postMultipart(collectivePath(collectiveId) + u"/picture"_s, std::move(file), u"collective_picture"_s));
}

QCoro::Task<void> CollectiveService::deleteCollective(qint64 collectiveId)
{
    return ignoringAnswer(m_apiService.deleteResource(collectivePath(collectiveId)));
}

QCoro::Task<void> CollectiveService::joinCollective(qint64 collectiveId, QString password)
{
    const JsonObject body{{u"password"_s, password}};
    return ignoringAnswer(m_apiService.post(collectivePath(collectiveId) + u"/join"_s, body));
}

QCoro::Task<void> CollectiveService::kickMember(qint64 collectiveId, qint64 userId)
{
    return ignoringAnswer(m_apiService.deleteResource(collectivePath(collectiveId) + u"/members/"_s + QString::number(userId)));
}

QCoro::Task<QList<CollectiveMember>> CollectiveService::getCollectiveMembers(qint64 collectiveId)
{
    const JsonValue answer = co_await m_apiService.get(collectivePath(collectiveId) + u"/members"_s);
    co_return readRecordListAnswer<CollectiveMember>(answer);
}

const Provider<CollectiveService> collectiveServiceProvider{
    "collectiveServiceProvider",
    [](Container &container) { return std::make_unique<CollectiveService>(container.read(apiServiceProvider)); }};

} // namespace sonovela
