#pragma once

#include "models/user.h"

#include <QByteArray>
#include <QStringList>

// Complete server answers for each record, with every member the records read and a few they
// ignore. Kept out of the test's own file because moc misreads "//" inside multi-line raw strings.
namespace sonovela::samples {

extern const QByteArray fullUser;
extern const QByteArray fullMember;
extern const QByteArray fullCollective;
extern const QByteArray fullAnonymizedSession;
extern const QByteArray fullDetailedSession;
extern const QByteArray fullStartedSession;
extern const QByteArray fullAchievement;

// Rows of social-link objects as the server may write them (column "links") and what a User built
// from one holds (column "expected", as socialLinkRows gives it).
void addSocialLinkOrderRows();
// The user's links in the record's order, one "name address" text each.
QStringList socialLinkRows(const User &user);

} // namespace sonovela::samples
