#pragma once

#include "features/collectives/member_rows_model.h"
#include "models/user.h"
#include "widgets/list_status.h"
#include "widgets/page_view_model.h"
#include "widgets/reload_on_reconnect.h"

#include <QCoroTask>
#include <QtQmlIntegration>

#include <optional>

namespace sonovela {

// The signed-in user's collective with its members. For the collective's creator it is also the
// administration screen: the way to editing the collective, and expelling members. It shows the
// confirmations that the edit screen leaves behind, each once.
class ManageCollectiveViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    // From the profile query; empty: the user belongs to no collective.
    Q_PROPERTY(sonovela::ListStatus::Value status READ status NOTIFY profileShown)
    Q_PROPERTY(QString errorText READ errorText NOTIFY profileShown)
    Q_PROPERTY(QString collectiveName READ collectiveName NOTIFY profileShown)
    Q_PROPERTY(QString collectiveBio READ collectiveBio NOTIFY profileShown)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY profileShown)
    Q_PROPERTY(sonovela::ListStatus::Value membersStatus READ membersStatus NOTIFY membersShown)
    Q_PROPERTY(QString membersErrorText READ membersErrorText NOTIFY membersShown)
    Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY membersShown)
    Q_PROPERTY(sonovela::MemberRowsModel *members READ members CONSTANT)
    Q_PROPERTY(QString expelTitle READ expelTitle NOTIFY expelConfirmationRequested)
public:
    using PageViewModel::PageViewModel;

    ListStatus::Value status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    QString collectiveName() const;
    // Empty when the collective has no description.
    QString collectiveBio() const;
    bool canEdit() const;
    ListStatus::Value membersStatus() const { return m_membersStatus; }
    QString membersErrorText() const { return m_membersErrorText; }
    // The number of members once they have loaded; empty while loading or failed.
    QString memberCountText() const { return m_memberCountText; }
    MemberRowsModel *members() { return &m_members; }
    QString expelTitle() const { return m_expelTitle; }

    // Opens the edit screen with the collective; only for its creator.
    Q_INVOKABLE void editCollective();
    // Asks before expelling the member of `row`; only the creator expels, and never themselves.
    Q_INVOKABLE void askToExpel(int row);
    // The answer of the expel dialog; a dismissed dialog is a no.
    Q_INVOKABLE void answerExpel(bool yes);
    // Asks the server again for what failed: the profile or the members.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void profileShown();
    void membersShown();
    void expelConfirmationRequested();

protected:
    void start() override;

private:
    struct Expulsion {
        qint64 collectiveId;
        qint64 memberId;
        QString username;
    };

    void showProfile();
    // Follows the members of this collective (none: no collective to show).
    void watchMembersOf(std::optional<qint64> collectiveId);
    void showMembers();
    // The profile's failure first; once it has a collective, the members' state.
    void followForReload();
    void showPostActionMessage();
    QCoro::Task<void> kickMember(Expulsion expulsion);

    Subscription<std::optional<User>> m_profile;
    Subscription<QList<CollectiveMember>> m_memberList;
    std::optional<qint64> m_membersKey;
    QMetaObject::Connection m_membersConnection;
    std::optional<User> m_user; // set exactly when the status is Ready
    ListStatus::Value m_status = ListStatus::Loading;
    QString m_errorText;
    MemberRowsModel m_members;
    ListStatus::Value m_membersStatus = ListStatus::Loading;
    QString m_membersErrorText;
    QString m_memberCountText;
    std::optional<Expulsion> m_pendingExpulsion;
    QString m_expelTitle;
    ReloadOnReconnect m_reload{[this] { retry(); }};
};

} // namespace sonovela
