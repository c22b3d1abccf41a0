#include "services/keychain_secure_store.h"
#include "test_environment.h"

#include <QTest>

using namespace sonovela;
using namespace sonovela::testing;

// Against the real Secret Service of the session (see run-with-keyring.sh).
class TestKeychainStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesReadsBackAndDeletes()
    {
        KeychainSecureStore store(QStringLiteral("Sonovela integration test"));
        const QString key = QStringLiteral("jwt_token");
        const QString token = QStringLiteral("token-with-ñ-and-%1").arg(QCoreApplication::applicationPid());

        await(store.write(key, token));
        QVERIFY2(!store.isUsingMemoryFallback(), "the keyring refused the write");
        QCOMPARE(await(store.read(key)), std::optional<QString>(token));

        // A second store object proves the value lives in the keyring, not in this object.
        KeychainSecureStore other(QStringLiteral("Sonovela integration test"));
        QCOMPARE(await(other.read(key)), std::optional<QString>(token));

        await(store.remove(key));
        QCOMPARE(await(other.read(key)), std::nullopt);
        await(store.remove(key)); // deleting a missing entry is fine
        QVERIFY(!store.isUsingMemoryFallback());
    }
};

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "test_keychain_store.moc"
