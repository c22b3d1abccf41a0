#pragma once

#include "core/view_model.h"
#include "models/user.h"
#include "widgets/list_status.h"
#include "widgets/reload_on_reconnect.h"
#include "widgets/social_links.h"

#include <QtQmlIntegration>

#include <optional>

namespace sonovela {

// The profile tab: the signed-in user's profile as the server has it, the pages it leads to,
// the DJ's drive synchronisation, refreshing and signing out.
class ProfileViewModel : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Empty: the profile loaded without a user.
    Q_PROPERTY(sonovela::ListStatus::Value status READ status NOTIFY profileChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY profileChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY profileChanged)
    Q_PROPERTY(QString username READ username NOTIFY profileChanged)
    Q_PROPERTY(QString email READ email NOTIFY profileChanged)
    Q_PROPERTY(QUrl pictureUrl READ pictureUrl NOTIFY profileChanged)
    Q_PROPERTY(bool isDj READ isDj NOTIFY profileChanged)
    Q_PROPERTY(QString roleText READ roleText NOTIFY profileChanged)
    Q_PROPERTY(QString roleIcon READ roleIcon NOTIFY profileChanged)
    Q_PROPERTY(bool hasCollective READ hasCollective NOTIFY profileChanged)
    Q_PROPERTY(QString collectiveName READ collectiveName NOTIFY profileChanged)
    Q_PROPERTY(QString bio READ bio NOTIFY profileChanged)
    Q_PROPERTY(sonovela::SocialLinksModel *socialLinks READ socialLinks CONSTANT)
    Q_PROPERTY(QString driveFolderText READ driveFolderText NOTIFY profileChanged)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY profileChanged)
public:
    using ViewModel::ViewModel;

    ListStatus::Value status() const { return m_status; }
    QString statusText() const { return m_statusText; }
    bool canEdit() const { return m_user.has_value(); }
    QString username() const;
    QString email() const;
    QUrl pictureUrl() const;
    bool isDj() const { return m_user && m_user->isDj(); }
    QString roleText() const;
    QString roleIcon() const;
    bool hasCollective() const { return m_user && m_user->collective(); }
    QString collectiveName() const;
    // Empty when there is none to show.
    QString bio() const;
    SocialLinksModel *socialLinks() { return &m_links; }
    QString driveFolderText() const;
    QString ratingText() const;

    // The DJ's rating as the panel words it.
    static QString ratingText(const User &user);

    Q_INVOKABLE void edit();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void openCollective();
    Q_INVOKABLE void openJoinCollective();
    Q_INVOKABLE void openAchievements();
    // Asks the server to take the DJ's sessions from the drive folder again.
    Q_INVOKABLE void syncDjSessions();
    // Opens the social link of row `row` in the system browser.
    Q_INVOKABLE void openLink(int row);
    // Fetches the profile again (and a DJ's own sessions); returns at once.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void reportPictureFailure() const;

Q_SIGNALS:
    void profileChanged();

protected:
    void start() override;

private:
    void showProfile();

    Subscription<std::optional<User>> m_profile;
    std::optional<User> m_user;
    ListStatus::Value m_status = ListStatus::Loading;
    QString m_statusText;
    SocialLinksModel m_links;
    ReloadOnReconnect m_reload{[this] { refresh(); }};
};

} // namespace sonovela
