#include "vote_check.h"

#include "json_client.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using sonovela::server::harness::Answer;
using sonovela::server::harness::JsonClient;

namespace sonovela::bench {

namespace {

std::optional<QJsonArray> fetchList(JsonClient &client, const char *path, std::vector<QString> &differences)
{
    const Answer answer = client.get(path);
    if (answer.status != 200) {
        differences.push_back(u"%1 answered %2"_s.arg(QLatin1StringView(path)).arg(answer.status));
        return std::nullopt;
    }
    return answer.json().toArray();
}

} // namespace

VoteCheck checkVotes(quint16 port, const BenchAccounts &accounts, const std::vector<QString> &listenerTokens,
                     const VoteLedger &ledger)
{
    VoteCheck check;
    JsonClient dj(port);
    dj.setToken(dj.login(accounts.djEmail, accounts.djPassword));
    if (const std::optional<QJsonArray> own = fetchList(dj, "/profile/me/dj/my-sessions", check.differences)) {
        std::map<qint64, SessionTotals> reported;
        for (const QJsonValue &value : *own) {
            const QJsonObject session = value.toObject();
            reported[session.value(u"id"_s).toInteger()] = {session.value(u"total_votes"_s).toInteger(),
                                                            session.value(u"average_rating"_s).toDouble()};
        }
        check.sessionsChecked = reported.size();
        for (QString &difference : ledger.compareTotals(reported))
            check.differences.push_back(std::move(difference));
    }

    for (std::size_t listener = 0; listener < listenerTokens.size(); ++listener) {
        if (listenerTokens[listener].isEmpty())
            continue;
        JsonClient client(port, listenerTokens[listener]);
        const std::optional<QJsonArray> discovered = fetchList(client, "/users/me/sessions/discovered", check.differences);
        if (!discovered)
            continue;
        std::map<qint64, int> reported;
        for (const QJsonValue &value : *discovered) {
            const QJsonObject session = value.toObject();
            const qint64 id = session.value(u"id"_s).toInteger();
            if (accounts.sessions.contains(id))
                reported[id] = session.value(u"user_given_rating"_s).toInt();
        }
        ++check.listenersChecked;
        for (QString &difference : ledger.compareRatings(qint64(listener), reported))
            check.differences.push_back(std::move(difference));
    }
    return check;
}

} // namespace sonovela::bench
