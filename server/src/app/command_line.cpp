#include "app/command_line.h"

#include <QCommandLineParser>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <array>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace sonovela::server {

namespace {

// Demo-only defaults, printed at start so nobody mistakes them for secrets.
const QString defaultListenerPassword = u"oyente-demo"_s;
const QString defaultDjPassword = u"dj-demo-sets"_s;
const QString defaultCollectiveKey = u"vinilo-demo"_s;

// Positions in the settings table below.
enum SettingIndex : std::size_t { DataDir, Port, AccessTokenLifetime, DriveRoot, ListenerPassword, DjPassword, CollectiveKey };

struct Setting {
    QCommandLineOption option;
    QString environmentName;
};

Setting setting(const QString &name, const QString &description, const QString &valueName)
{
    const QString environmentName = u"SONOVELA_DEMO_"_s + name.toUpper().replace(u'-', u'_');
    return {QCommandLineOption(name, description + u" [env "_s + environmentName + u']', valueName), environmentName};
}

[[noreturn]] void fail(QCommandLineParser &parser, const QString &message)
{
    std::fprintf(stderr, "%s\n\n%s", qPrintable(message), qPrintable(parser.helpText()));
    std::exit(2);
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Sonovela demo server: the REST service of the Sonovela client, on 127.0.0.1."_s);
    parser.addHelpOption();
    const std::array settings = {
        setting(u"data-dir"_s, u"Folder of the database and pictures."_s, u"path"_s),
        setting(u"port"_s, u"Port on 127.0.0.1; 0 picks a free one."_s, u"number"_s),
        setting(u"access-token-lifetime"_s, u"Lifetime of access tokens, in seconds."_s, u"seconds"_s),
        setting(u"drive-root"_s, u"Folder where drive-folder links resolve (default <data-dir>/drive)."_s, u"path"_s),
        setting(u"listener-password"_s, u"Initial password of the demo listener."_s, u"text"_s),
        setting(u"dj-password"_s, u"Initial password of the demo DJ."_s, u"text"_s),
        setting(u"collective-key"_s, u"Initial access key of the demo collective."_s, u"text"_s),
    };
    for (const Setting &entry : settings)
        parser.addOption(entry.option);
    parser.process(arguments);

    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    auto value = [&](std::size_t index) -> std::optional<QString> {
        const Setting &entry = settings[index];
        if (parser.isSet(entry.option))
            return parser.value(entry.option);
        if (environment.contains(entry.environmentName))
            return environment.value(entry.environmentName);
        return std::nullopt;
    };
    auto number = [&](std::size_t index, qint64 fallback, qint64 min, qint64 max) {
        const std::optional<QString> text = value(index);
        if (!text)
            return fallback;
        bool ok = false;
        const qint64 parsed = text->toLongLong(&ok);
        if (!ok || parsed < min || parsed > max)
            fail(parser, u"Invalid value for --%1: %2"_s.arg(settings[index].option.names().constFirst(), *text));
        return parsed;
    };

    CommandLine result;
    ServerConfig &config = result.config;
    config.dataDir =
        value(DataDir).value_or(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/sonovela-demo"_s);
    config.port = quint16(number(Port, 0, 0, 65535));
    config.accessTokenLifetime =
        std::chrono::seconds(number(AccessTokenLifetime, config.accessTokenLifetime.count(), 1, 7 * 24 * 3600));
    config.driveRoot = value(DriveRoot).value_or(QString());
    const std::optional<QString> listenerPassword = value(ListenerPassword);
    const std::optional<QString> djPassword = value(DjPassword);
    const std::optional<QString> collectiveKey = value(CollectiveKey);
    config.seed = {listenerPassword.value_or(defaultListenerPassword), djPassword.value_or(defaultDjPassword),
                   collectiveKey.value_or(defaultCollectiveKey)};
    result.defaultListenerPassword = !listenerPassword;
    result.defaultDjPassword = !djPassword;
    result.defaultCollectiveKey = !collectiveKey;
    return result;
}

} // namespace sonovela::server
