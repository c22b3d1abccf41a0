#pragma once

#include "models/user.h"
#include "widgets/list_status.h"
#include "widgets/page_view_model.h"
#include "widgets/reload_on_reconnect.h"
#include "widgets/social_links.h"

#include <QUrl>
#include <QVariant>
#include <QtQmlIntegration>

#include <optional>

namespace sonovela {

// A DJ's public profile: title, picture with the VIP ring and halo, rating chip, biography and
// social links, and opening a link in the system browser.
class DjProfileViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 djId READ djId WRITE setDjId NOTIFY argumentsChanged)
    // The DJ's name as the session knew it; null, undefined or empty when unknown.
    Q_PROPERTY(QVariant djUsername READ djUsername WRITE setDjUsername NOTIFY argumentsChanged)
    Q_PROPERTY(QString title READ title NOTIFY profileChanged)
    // Empty: the server has no such profile.
    Q_PROPERTY(sonovela::ListStatus::Value status READ status NOTIFY profileChanged)
    // The centred text of a failure or a missing profile.
    Q_PROPERTY(QString messageText READ messageText NOTIFY profileChanged)
    Q_PROPERTY(QString username READ username NOTIFY profileChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY profileChanged)
    Q_PROPERTY(QUrl pictureUrl READ pictureUrl NOTIFY profileChanged)
    Q_PROPERTY(bool isVip READ isVip NOTIFY profileChanged)
    // "Rating DJ: 4.5"; empty when the DJ has no public rating.
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY profileChanged)
    // Empty when there is no biography to show.
    Q_PROPERTY(QString bio READ bio NOTIFY profileChanged)
    Q_PROPERTY(sonovela::SocialLinksModel *links READ links CONSTANT)
    Q_PROPERTY(bool hasLinks READ hasLinks NOTIFY profileChanged)
public:
    using PageViewModel::PageViewModel;

    qint64 djId() const { return m_djId; }
    void setDjId(qint64 djId);
    QVariant djUsername() const;
    void setDjUsername(const QVariant &djUsername);

    QString title() const;
    ListStatus::Value status() const { return m_status; }
    QString messageText() const { return m_messageText; }
    QString username() const;
    bool hasPicture() const { return !pictureUrl().isEmpty(); }
    QUrl pictureUrl() const;
    bool isVip() const { return m_profile && m_profile->isVip(); }
    QString ratingText() const;
    QString bio() const;
    SocialLinksModel *links() { return &m_links; }
    bool hasLinks() const { return m_links.rowCount() > 0; }

    // Opens the link of row `row` of links().
    Q_INVOKABLE void openLink(int row);
    // Opens a link as a profile gives it: "https://" is put in front unless it has a web scheme;
    // what cannot be opened is told in a snack bar with the link as given.
    void launchUrl(const QString &link);
    Q_INVOKABLE void reportPictureFailure();
    // Asks the server again after a failure.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void argumentsChanged();
    void profileChanged();

protected:
    void start() override;

private:
    void subscribe();
    void showProfile();

    qint64 m_djId = 0;
    std::optional<QString> m_djUsername;
    Subscription<std::optional<User>> m_query;
    ListStatus::Value m_status = ListStatus::Loading;
    QString m_messageText;
    std::optional<User> m_profile;
    SocialLinksModel m_links;
    ReloadOnReconnect m_reload{[this] { retry(); }};
};

} // namespace sonovela
