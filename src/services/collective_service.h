#pragma once

#include "core/container.h"
#include "models/collective.h"
#include "models/collective_member.h"

#include <QCoroTask>
#include <QList>

namespace sonovela {

class ApiService;
struct PickedFile;

// The DJ collectives: listing, creating, editing, deleting, joining and their members.
// Texts are sent as given; the screens trim them where they need to.
class CollectiveService {
public:
    explicit CollectiveService(ApiService &apiService);

    QCoro::Task<QList<Collective>> getCollectives();
    QCoro::Task<Collective> createCollective(QString name, QString bio, QString password);
    // An empty password keeps the current one.
    QCoro::Task<Collective> updateCollective(qint64 collectiveId, QString bio, QString name, QString password);
    QCoro::Task<void> updateCollectiveImage(qint64 collectiveId, PickedFile file);
    QCoro::Task<void> deleteCollective(qint64 collectiveId);
    // The empty password is sent as is when the collective asks for none.
    QCoro::Task<void> joinCollective(qint64 collectiveId, QString password);
    QCoro::Task<void> kickMember(qint64 collectiveId, qint64 userId);
    QCoro::Task<QList<CollectiveMember>> getCollectiveMembers(qint64 collectiveId);

private:
    ApiService &m_apiService;
};

extern const Provider<CollectiveService> collectiveServiceProvider;

} // namespace sonovela
