#include "record_json_samples.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace sonovela::samples {

const QByteArray fullUser = R"({
    "id": 17, "username": "dj_nocturna", "email": "nocturna@example.com", "is_dj": true,
    "profile_picture_url": "https://cdn.example.com/p/17.jpg", "bio": "Techno desde Valencia",
    "social_links": {"instagram": "https://instagram.com/nocturna", "web": 42},
    "drive_folder_link": "https://drive.google.com/drive/folders/abc",
    "average_dj_rating": 4, "dj_rating_is_public": false, "created_at": "2024-03-01T12:00:00",
    "is_vip": true,
    "collective": {"id": 3, "name": "Colectivo Sur", "imageUrl": "https://cdn.example.com/c/3.png",
                   "bio": "Sesiones del sur", "creatorUserId": 17, "members_count": 12},
    "last_login": {"at": "2024-05-01"}
})";

// What the member list gives of each member (and a member it may add).
const QByteArray fullMember = R"({
    "id": 17, "username": "dj_nocturna", "profile_picture_url": "https://cdn.example.com/p/17.jpg",
    "joined": "2024-05-01"
})";

const QByteArray fullCollective = R"({
    "id": 3, "name": "Colectivo Sur", "imageUrl": "https://cdn.example.com/c/3.png",
    "bio": "Sesiones del sur", "creatorUserId": 17, "access_key": "secreto"
})";

const QByteArray fullAnonymizedSession = R"({
    "id": 42, "drive_file_id": "1AbC-xyz", "genre": "Techno / Minimal", "placeholder_title": "Sesión 42",
    "duration_ms": 3600000, "progress_ms": 125000, "is_completed": false, "dj_id": 9
})";

const QByteArray fullDetailedSession = R"({
    "id": 42, "title": "Amanecer en Ibiza", "drive_file_id": "1AbC-xyz", "drive_file_name": "amanecer.mp3",
    "genre": "House / Deep House", "average_rating": 7.5, "total_votes": 12, "status": "processed",
    "created_at": "2024-04-02T20:15:00", "dj_id": 9, "dj_username": "dj_nocturna",
    "dj_profile_picture_url": "https://cdn.example.com/p/9.jpg", "dj_average_rating": 8,
    "dj_rating_is_public": true, "dj_is_vip": true, "user_given_rating": 7, "play_count": 31,
    "duration_ms": 3600000, "progress_ms": 125000, "is_completed": true, "waveform": [1, 2, 3]
})";

const QByteArray fullStartedSession = R"({
    "id": 42, "placeholder_title": "Sesión 42", "genre": "Techno", "drive_file_id": "1AbC-xyz",
    "progress_ms": 125000, "last_listened_at": "2024-05-01T18:30:00Z", "title": "oculto"
})";

const QByteArray fullAchievement = R"({
    "id": 5, "name": "Oído fino", "description": "Vota 10 sesiones", "rarity": "oro",
    "achievement_type": "oyente", "icon_url": "https://cdn.example.com/a/5.png",
    "unlock_percentage": 12.5, "is_implemented": true, "unlocked_at": "2024-05-01T18:30:00Z", "points": 50
})";

// Not alphabetical, and a label given twice: the later link wins, in the label's first place.
void addSocialLinkOrderRows()
{
    QTest::addColumn<QByteArray>("links");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("not alphabetical") << QByteArray(
        "{\"youtube\": \"https://youtube.com/@n\", \"instagram\": \"https://instagram.com/n\", "
        "\"web\": \"https://n.example\"}")
                                      << QStringList{u"youtube https://youtube.com/@n"_s, u"instagram https://instagram.com/n"_s,
                                                     u"web https://n.example"_s};
    QTest::newRow("a repeated label keeps the later link")
        << QByteArray("{\"web\": \"https://old.example\", \"tiktok\": \"https://tiktok.com/@n\", "
                      "\"web\": \"https://new.example\"}")
        << QStringList{u"web https://new.example"_s, u"tiktok https://tiktok.com/@n"_s};
    QTest::newRow("empty") << QByteArray("{}") << QStringList();
}

QStringList socialLinkRows(const User &user)
{
    QStringList rows;
    for (const auto &[name, address] : user.socialLinks().value_or(JsonObject()))
        rows.append(name + u' ' + address.toString());
    return rows;
}

} // namespace sonovela::samples
