#pragma once

#include <QByteArray>

// Complete server answers for each record, with every member the records read and a few they
// ignore. Kept out of the test's own file because moc misreads "//" inside multi-line raw strings.
namespace sonovela::samples {

extern const QByteArray fullUser;
extern const QByteArray fullCollective;
extern const QByteArray fullAnonymizedSession;
extern const QByteArray fullDetailedSession;
extern const QByteArray fullStartedSession;
extern const QByteArray fullAchievement;

} // namespace sonovela::samples
