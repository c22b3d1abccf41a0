#pragma once

#include "core/container.h"
#include "models/user.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace sonovela {

class ApiService;
struct PickedFile;

// A social link as one row of the edit screen: its label and its address.
using SocialLinkRow = std::pair<QString, QString>;
// Social links as sent, in the order the user put them.
using SocialLinkList = QList<SocialLinkRow>;

// The signed-in user's profile and DJ settings, and DJs' public profiles. Answers of the
// updates are ignored; failures reach the caller.
class ProfileService {
public:
    explicit ProfileService(ApiService &apiService);

    QCoro::Task<User> getMyProfile();
    // None when the server answers with no profile (null or nothing).
    QCoro::Task<std::optional<User>> getPublicDjProfile(qint64 djId);
    // Asks the server to take the DJ's sessions from the drive folder again.
    QCoro::Task<void> requestDjSync();
    QCoro::Task<void> uploadProfilePicture(PickedFile file);
    // socialLinks: the rows in their order, which the server keeps. The biography and the
    // addresses are sent trimmed; an empty biography is sent as null, empty addresses are left
    // out, a label given again replaces the earlier row's address in its place, and no address at
    // all is null.
    QCoro::Task<void> updateProfile(QString bio, bool isDj, SocialLinkList socialLinks);
    // Sent trimmed; an empty link as null.
    QCoro::Task<void> updateDriveLink(QString driveFolderLink);
    QCoro::Task<void> updateRatingVisibility(bool isPublic);

private:
    ApiService &m_apiService;
};

extern const Provider<ProfileService> profileServiceProvider;

} // namespace sonovela
