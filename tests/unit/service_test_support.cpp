#include "service_test_support.h"

#include "models/json_parser.h"
#include "record_json_samples.h"

#include <QJsonArray>
#include <QJsonDocument>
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

namespace {

JsonValue parsedTestJson(const QByteArray &text)
{
    const JsonParseResult parsed = parseJson(text);
    if (parsed.error != JsonParseError::None)
        qFatal("malformed test JSON: %s", text.constData());
    return parsed.value;
}

} // namespace

QByteArray edited(const QByteArray &sample, const JsonMembers &members)
{
    JsonObject object = parsedTestJson(sample).toObject();
    for (const auto &[key, literal] : members)
        object.insert(key, literal.isEmpty() ? JsonValue::undefined() : parsedTestJson(literal));
    return object.toJson();
}

QByteArray quoted(const QString &text)
{
    return JsonValue(text).toJson();
}

QByteArray quotedOrRemoved(const std::optional<QString> &text)
{
    return text ? quoted(*text) : QByteArray();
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

QByteArray bareDetailedSession()
{
    return edited(samples::fullDetailedSession, {{u"genre"_s, {}},
                                                 {u"drive_file_name"_s, {}},
                                                 {u"dj_profile_picture_url"_s, {}},
                                                 {u"dj_average_rating"_s, {}},
                                                 {u"dj_rating_is_public"_s, {}},
                                                 {u"dj_is_vip"_s, {}},
                                                 {u"user_given_rating"_s, {}},
                                                 {u"play_count"_s, {}},
                                                 {u"duration_ms"_s, {}},
                                                 {u"progress_ms"_s, {}},
                                                 {u"is_completed"_s, {}},
                                                 {u"waveform"_s, {}}});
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

} // namespace sonovela::testing
