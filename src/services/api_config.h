#pragma once

#include "core/container.h"
#include "core/scheduler.h"

#include <QUrl>

namespace sonovela {

// Where the server is and how long a request may take.
struct ApiConfig {
    QUrl baseUrl;
    Milliseconds connectTimeout{15000};
    Milliseconds receiveTimeout{15000};
};

struct BaseUrlCheck {
    QUrl url;
    QString problem; // empty when the URL may be used
};

// Plain http is accepted only for loopback hosts, so tokens never cross a network in the clear.
BaseUrlCheck checkBaseUrl(const QString &text);

// The configured base URL: SONOVELA_API_BASE_URL if set, else the build's default.
QString configuredBaseUrl();

// Reading it throws std::runtime_error with the problem when the configured URL is refused.
extern const Provider<ApiConfig> apiConfigProvider;

} // namespace sonovela
