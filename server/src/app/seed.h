#pragma once

#include <QString>

namespace sonovela::server {

struct SeedSettings;
struct Services;

namespace seed {

inline const QString listenerEmail = QStringLiteral("oyente@sonovela.test");
inline const QString djEmail = QStringLiteral("dj@sonovela.test");
inline const QString collectiveName = QStringLiteral("Vinilo Nocturno");
// The demo DJ's drive folder; its link is stored in the DJ's profile.
inline const QString djFolderId = QStringLiteral("sonovela-demo-dj");

// Fills an empty database once with demo accounts, sessions, votes and a collective, going through
// the same operations the routes use so the derived state (lists, achievements) is real.
// Returns false when the database had already been seeded.
bool seedOnce(Services &services, const SeedSettings &settings, const QString &driveRoot);

} // namespace seed
} // namespace sonovela::server
