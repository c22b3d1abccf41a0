#include "features/collectives/manage_collective_view_model.h"

#include "core/core_providers.h"
#include "features/collectives/collective_argument.h"
#include "services/collective_queries.h"
#include "services/collective_service.h"
#include "services/post_action_message.h"
#include "services/profile_queries.h"

using namespace Qt::StringLiterals;

namespace sonovela {

void ManageCollectiveViewModel::start()
{
    PostActionMessage &message = container().read(postActionMessageProvider);
    connect(&message, &StateNotifierBase::stateChanged, this, [this] { showPostActionMessage(); });
    m_profile = container().subscribe(userProfileProvider);
    m_profile.connect(this, [this] { showProfile(); });
    showProfile();
}

QString ManageCollectiveViewModel::collectiveName() const
{
    return m_user ? m_user->collective()->name() : QString();
}

QString ManageCollectiveViewModel::collectiveBio() const
{
    return m_user ? m_user->collective()->bio().value_or(QString()) : QString();
}

bool ManageCollectiveViewModel::canEdit() const
{
    return m_user && m_user->id() == m_user->collective()->creatorUserId();
}

void ManageCollectiveViewModel::showProfile()
{
    const AsyncValue<std::optional<User>> &value = m_profile.value();
    // A refetch keeps showing the profile it replaces.
    const std::optional<User> *user = value.value() ? &*value.value() : nullptr;
    m_errorText.clear();
    m_user.reset();
    if (value.hasError()) {
        m_status = ListStatus::Error;
        m_errorText = u"Error al cargar tu perfil: "_s + value.errorText();
    } else if (!user) {
        m_status = ListStatus::Loading;
    } else if (!*user || !(*user)->collective()) {
        m_status = ListStatus::Empty;
    } else {
        m_status = ListStatus::Ready;
        m_user = **user;
    }

    watchMembersOf(m_user ? std::optional(m_user->collective()->id()) : std::nullopt);
    Q_EMIT profileShown();
    showMembers();
}

void ManageCollectiveViewModel::watchMembersOf(std::optional<qint64> collectiveId)
{
    if (collectiveId == m_membersKey)
        return;
    m_membersKey = collectiveId;
    disconnect(m_membersConnection);
    m_memberList = collectiveId ? container().subscribe(collectiveMembersProvider, *collectiveId)
                                : Subscription<QList<CollectiveMember>>();
    if (collectiveId)
        m_membersConnection = m_memberList.connect(this, [this] { showMembers(); });
}

void ManageCollectiveViewModel::showMembers()
{
    if (!m_memberList.isActive()) {
        m_members.setMembers({}, 0, 0);
        m_membersStatus = ListStatus::Loading;
        m_membersErrorText.clear();
        m_memberCountText.clear();
        followForReload();
        Q_EMIT membersShown();
        return;
    }
    const AsyncValue<QList<CollectiveMember>> &value = m_memberList.value();
    m_membersStatus = ListStatus::of(value);
    m_membersErrorText = m_membersStatus == ListStatus::Error ? u"Error al cargar los miembros: "_s + value.errorText()
                                                              : QString();
    const bool loaded = m_membersStatus == ListStatus::Ready || m_membersStatus == ListStatus::Empty;
    m_memberCountText = loaded ? QString::number(value.value()->size()) : QString();
    m_members.setMembers(loaded ? *value.value() : QList<CollectiveMember>(), m_user->collective()->creatorUserId(),
                         m_user->id());
    followForReload();
    Q_EMIT membersShown();
}

void ManageCollectiveViewModel::followForReload()
{
    if (m_status == ListStatus::Ready)
        m_reload.follow(container(), m_membersStatus, m_memberList.value().errorText());
    else
        m_reload.follow(container(), m_status, m_profile.value().errorText());
}

void ManageCollectiveViewModel::retry()
{
    if (m_profile.value().hasError())
        m_profile.refetch();
    else if (m_memberList.isActive() && m_memberList.value().hasError())
        m_memberList.refetch();
}

void ManageCollectiveViewModel::showPostActionMessage()
{
    PostActionMessage &message = container().read(postActionMessageProvider);
    if (!message.state())
        return;
    container().read(messengerProvider).show(*message.state(), Messenger::Kind::Success);
    message.set(std::nullopt);
}

void ManageCollectiveViewModel::editCollective()
{
    if (canEdit()) {
        const QVariantMap arguments{{u"collective"_s, CollectiveArgument::toMap(*m_user->collective())}};
        container().read(navigatorProvider).push(u"EditCollectiveScreen"_s, arguments);
    }
}

void ManageCollectiveViewModel::askToExpel(int row)
{
    if (row < 0 || row >= m_members.rowCount() || !m_members.data(m_members.index(row), MemberRowsModel::CanExpelRole).toBool())
        return;
    const CollectiveMember &member = m_members.memberAt(row);
    m_pendingExpulsion = Expulsion{m_user->collective()->id(), member.id(), member.username()};
    m_expelTitle = u"¿Expulsar a "_s + member.username() + u"?"_s;
    Q_EMIT expelConfirmationRequested();
}

void ManageCollectiveViewModel::answerExpel(bool yes)
{
    std::optional<Expulsion> expulsion = std::exchange(m_pendingExpulsion, std::nullopt);
    if (yes && expulsion)
        kickMember(std::move(*expulsion));
}

QCoro::Task<void> ManageCollectiveViewModel::kickMember(Expulsion expulsion)
{
    Container &app = container();
    Messenger &messenger = app.read(messengerProvider);
    try {
        co_await app.read(collectiveServiceProvider).kickMember(expulsion.collectiveId, expulsion.memberId);
    } catch (...) {
        messenger.show(u"Error al expulsar: "_s + withoutExceptionPrefix(describeException(std::current_exception())),
                       Messenger::Kind::Failure);
        co_return;
    }
    app.invalidate(collectiveMembersProvider, expulsion.collectiveId);
    app.invalidate(userProfileProvider);
    messenger.show(expulsion.username + u" ha sido expulsado."_s, Messenger::Kind::Success);
}

} // namespace sonovela
