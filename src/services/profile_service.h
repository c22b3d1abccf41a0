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

// Social links as sent: label and address, in the order the user put them.
using SocialLinkList = QList<std::pair<QString, QString>>;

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
    // The biography and the addresses are sent trimmed, the links in their order; an empty biography
    // is sent as null, empty addresses are left out, and no address at all is null.
    QCoro::Task<void> updateProfile(QString bio, bool isDj, SocialLinkList socialLinks);
    // Sent trimmed; an empty link as null.
    QCoro::Task<void> updateDriveLink(QString driveFolderLink);
    QCoro::Task<void> updateRatingVisibility(bool isPublic);

private:
    ApiService &m_apiService;
};

extern const Provider<ProfileService> profileServiceProvider;

} // namespace sonovela
