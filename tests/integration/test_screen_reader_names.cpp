// What a screen reader hears on the sign-in and registration screens: the role and name of every
// input and button, read from the AT-SPI bus by a separate client, as Orca reads them.
#include "screen_fixture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

// What a user types into or presses.
const QStringList inputAndButtonRoles{u"text"_s,         u"password text"_s, u"entry"_s, u"push button"_s,
                                      u"toggle button"_s, u"check box"_s,     u"link"_s};

} // namespace

class TestScreenReaderNames : public QObject, private ScreenFixture {
    Q_OBJECT

    // "role: name" of every input and button this process shows, in the order a reader walks them.
    QStringList heardInputsAndButtons()
    {
        QProcess reader;
        reader.start(QStringLiteral(SONOVELA_SYSTEM_PYTHON),
                     {QStringLiteral(SONOVELA_ACCESSIBLE_NAMES_READER),
                      QString::number(QCoreApplication::applicationPid())});
        // The bridge answers the reader from this event loop: wait with it running.
        if (!QTest::qWaitFor([&reader] { return reader.state() == QProcess::NotRunning; }, 60000)) {
            reader.kill();
            reader.waitForFinished();
            return {u"the reader did not finish"_s};
        }
        if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
            return {u"the reader failed: "_s + QString::fromUtf8(reader.readAllStandardError())};
        QStringList heard;
        for (const QJsonValue &object : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
            const QString role = object[u"role"_s].toString();
            if (inputAndButtonRoles.contains(role))
                heard << role + u": "_s + object[u"name"_s].toString();
        }
        return heard;
    }

private Q_SLOTS:
    void init() { QVERIFY(startScreens()); }
    void cleanup() { finishScreens(); }

    void everyInputAndButtonIsHeardByItsName_data()
    {
        QTest::addColumn<QString>("screenType");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("sign-in") << u"LoginScreen"_s
                                 << QStringList{u"text: Email"_s, u"password text: Contraseña"_s,
                                                u"push button: Iniciar Sesión"_s,
                                                u"push button: ¿No tienes cuenta? Regístrate aquí"_s};
        QTest::newRow("registration")
            << u"RegisterScreen"_s
            << QStringList{u"push button: Volver"_s,             u"text: Nombre de Usuario"_s,
                           u"text: Email"_s,
                           u"password text: Contraseña"_s,        u"password text: Confirmar Contraseña"_s,
                           u"check box: ¿Eres DJ?"_s,             u"push button: Registrarse"_s,
                           u"push button: ¿Ya tienes cuenta? Inicia Sesión"_s};
    }

    void everyInputAndButtonIsHeardByItsName()
    {
        QFETCH(QString, screenType);
        QFETCH(QStringList, expected);

        QVERIFY(showScreen(screenType));
        QCOMPARE(heardInputsAndButtons(), expected);
    }
};

QTEST_MAIN(TestScreenReaderNames)
#include "test_screen_reader_names.moc"
