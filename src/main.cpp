#include "core/secret_redaction.h"
#include "services/api_config.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    sonovela::SecretRedaction::install();
    QGuiApplication app(argc, argv);
    app.setApplicationName(u"Sonovela"_s);

    const sonovela::BaseUrlCheck baseUrl = sonovela::checkBaseUrl(sonovela::configuredBaseUrl());
    if (!baseUrl.problem.isEmpty()) {
        std::fprintf(stderr, "sonovela: %s\n", qPrintable(baseUrl.problem));
        return 1;
    }

    QQuickStyle::setStyle(u"Material"_s);
    QQmlApplicationEngine engine;
    engine.load(QUrl(u"qrc:/Sonovela/Main.qml"_s));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
