#include "service_test_support.h"

#include "record_json_samples.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace sonovela::testing {

QJsonValue jsonValue(const QByteArray &text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + text + ']', &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("malformed test JSON: %s", qPrintable(error.errorString()));
    return document.array().first();
}

QByteArray edited(const QByteArray &sample, const QList<std::pair<QString, QByteArray>> &members)
{
    QJsonObject object = jsonValue(sample).toObject();
    for (const auto &[key, literal] : members) {
        if (literal.isEmpty())
            object.remove(key);
        else
            object.insert(key, jsonValue(literal));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray bareListener()
{
    return edited(samples::fullUser, {{u"is_dj"_s, "false"},
                                      {u"profile_picture_url"_s, ""},
                                      {u"bio"_s, ""},
                                      {u"social_links"_s, ""},
                                      {u"drive_folder_link"_s, ""},
                                      {u"average_dj_rating"_s, ""},
                                      {u"dj_rating_is_public"_s, ""},
                                      {u"collective"_s, ""}});
}

QByteArray jsonArray(const QList<QByteArray> &elements)
{
    return '[' + elements.join(',') + ']';
}

QJsonValue jsonBody(const FakeHttpServer::Request &request)
{
    return jsonValue(request.body);
}

QUrl unreachableUrl()
{
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        qFatal("no free loopback port");
    const QUrl url(u"http://127.0.0.1:%1"_s.arg(closed.serverPort()));
    closed.close();
    return url;
}

bool authSettlesAs(TestEnvironment &env, AuthStatus expected)
{
    const AuthNotifier &auth = env.container.read(authStateProvider);
    return QTest::qWaitFor([&auth, expected] { return auth.state() == expected; }, 5000);
}

} // namespace sonovela::testing
