#pragma once

#include "core/container.h"
#include "models/user.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

namespace sonovela {

class ApiService;
struct PickedFile;

// The requests the profile screens send about the signed-in user. Answers are ignored;
// failures reach the caller.
namespace profileRequests {

// Asks the server to take the DJ's sessions from the drive folder again.
QCoro::Task<void> requestDjSync(ApiService &api);
QCoro::Task<void> uploadProfilePicture(ApiService &api, PickedFile file);
// socialLinks: link label to address. The biography and the addresses are sent trimmed; an
// empty biography is sent as null, empty addresses are left out, and no address at all is null.
QCoro::Task<void> updateProfile(ApiService &api, QString bio, bool isDj, QMap<QString, QString> socialLinks);
// Sent trimmed; an empty link as null.
QCoro::Task<void> updateDriveLink(ApiService &api, QString driveFolderLink);
QCoro::Task<void> updateRatingVisibility(ApiService &api, bool isPublic);

} // namespace profileRequests

// A DJ's public profile, keyed by the DJ's user id.
extern const FamilyProvider<User, qint64> publicDjProfileProvider;

} // namespace sonovela
