#include "services/api_config.h"

#include <QHostAddress>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace sonovela {

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

BaseUrlCheck checkBaseUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {url, u"La dirección del servidor no es válida: %1"_s.arg(text)};
    if (url.scheme() == u"https"_s)
        return {url, {}};
    if (url.scheme() == u"http"_s) {
        if (isLoopbackHost(url.host()))
            return {url, {}};
        return {url, u"La dirección del servidor usa http sin cifrar fuera de este equipo (%1); usa https."_s.arg(text)};
    }
    return {url, u"La dirección del servidor debe empezar por https:// (%1)."_s.arg(text)};
}

QString configuredBaseUrl()
{
    const QString fromEnvironment = qEnvironmentVariable("SONOVELA_API_BASE_URL");
    return fromEnvironment.isEmpty() ? QStringLiteral(SONOVELA_DEFAULT_API_BASE_URL) : fromEnvironment;
}

const Provider<ApiConfig> apiConfigProvider{"apiConfigProvider", [](Container &) {
                                                const BaseUrlCheck check = checkBaseUrl(configuredBaseUrl());
                                                if (!check.problem.isEmpty())
                                                    throw std::runtime_error(check.problem.toStdString());
                                                auto config = std::make_unique<ApiConfig>();
                                                config->baseUrl = check.url;
                                                return config;
                                            }};

} // namespace sonovela
