#include "picture_samples.h"
#include "services/picture_preparation.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

QImage decoded(const PreparedPicture &picture)
{
    return QImage::fromData(picture.jpeg, "JPEG");
}

QString failureOf(const QString &path)
{
    try {
        preparePictureFile(path);
    } catch (const PictureError &error) {
        return error.text();
    }
    return {};
}

} // namespace

class TestPicturePreparation : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

    QString file(const QString &name) const { return folder.filePath(name); }

private Q_SLOTS:
    void fittedSizeKeepsTheAspectAndNeverEnlarges_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("landscape") << QSize(1600, 1200) << QSize(800, 600);
        QTest::newRow("huge square") << QSize(12000, 12000) << QSize(800, 800);
        QTest::newRow("tall, narrow enough") << QSize(800, 3000) << QSize(800, 3000);
        QTest::newRow("small stays small") << QSize(400, 300) << QSize(400, 300);
        QTest::newRow("a thin strip keeps a row") << QSize(5000, 2) << QSize(800, 1);
        QTest::newRow("rounded height") << QSize(1000, 333) << QSize(800, 266);
    }

    void fittedSizeKeepsTheAspectAndNeverEnlarges()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, fitted);
        QCOMPARE(fittedPictureSize(size), fitted);
    }

    void aLargePngBecomesAJpegAtMost800Wide()
    {
        QVERIFY(writePicture(halvesPicture(2400, 1600), file(u"grande.png"_s), "png"));
        const PreparedPicture prepared = preparePictureFile(file(u"grande.png"_s));
        QVERIFY(prepared.jpeg.startsWith("\xFF\xD8"));
        const QImage image = decoded(prepared);
        QCOMPARE(image.size(), QSize(800, 533));
        QCOMPARE(prepared.size, image.size());
        QVERIFY(looksLike(image, 100, 266, Qt::red));
        QVERIFY(looksLike(image, 700, 266, Qt::blue));
    }

    void aTurnedJpegComesOutTheRightWayUpAndIsFittedByItsShownWidth()
    {
        // Stored 1000 × 1600 with the left half red; the tag turns it a quarter clockwise, so it is
        // shown 1600 × 1000 with red on top.
        QVERIFY(writePicture(halvesPicture(1000, 1600), file(u"girada.jpg"_s), "jpeg", QImageIOHandler::TransformationRotate90));
        const QImage image = decoded(preparePictureFile(file(u"girada.jpg"_s)));
        QCOMPARE(image.size(), QSize(800, 500));
        QVERIFY(looksLike(image, 400, 60, Qt::red));
        QVERIFY(looksLike(image, 400, 440, Qt::blue));
    }

    void aSmallPictureIsNotEnlarged()
    {
        QVERIFY(writePicture(halvesPicture(300, 200), file(u"pequena.bmp"_s), "bmp"));
        QCOMPARE(decoded(preparePictureFile(file(u"pequena.bmp"_s))).size(), QSize(300, 200));
    }

    void aPictureWithTheWrongExtensionStillReads()
    {
        QVERIFY(writePicture(halvesPicture(1200, 600), file(u"en-realidad-jpeg.png"_s), "jpeg"));
        QCOMPARE(decoded(preparePictureFile(file(u"en-realidad-jpeg.png"_s))).size(), QSize(800, 400));
    }

    void transparencyTurnsWhite()
    {
        QImage clear(200, 100, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QVERIFY(clear.save(file(u"transparente.png"_s)));
        QVERIFY(looksLike(decoded(preparePictureFile(file(u"transparente.png"_s))), 100, 50, Qt::white));
    }

    void whatIsNotAReadablePictureFailsWithItsReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text named .png") << u"notas.png"_s << QByteArray("esto no es una imagen\n")
                                         << u"el archivo no es una imagen compatible (PNG, JPEG, WebP, BMP o GIF)."_s;
        QTest::newRow("empty file") << u"vacia.jpg"_s << QByteArray()
                                    << u"el archivo no es una imagen compatible (PNG, JPEG, WebP, BMP o GIF)."_s;
        QTest::newRow("missing file") << u"no-existe.png"_s << QByteArray() << u"no se encontró el archivo."_s;
    }

    void whatIsNotAReadablePictureFailsWithItsReason()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        if (!name.startsWith(u"no-existe")) {
            QFile out(file(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        QCOMPARE(failureOf(file(name)), reason);
    }

    void aCorruptPictureFails()
    {
        QVERIFY(writePicture(halvesPicture(400, 400), file(u"entera.png"_s), "png"));
        QFile whole(file(u"entera.png"_s));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile cut(file(u"cortada.png"_s));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(60));
        cut.close();
        QVERIFY(!failureOf(file(u"cortada.png"_s)).isEmpty());
    }

    void aCameraStillIsFittedToo()
    {
        const QImage image = decoded(preparePictureImage(halvesPicture(1920, 1080)));
        QCOMPARE(image.size(), QSize(800, 450));
        QVERIFY(looksLike(image, 100, 200, Qt::red));
    }

    void anEmptyCameraStillFails() { QVERIFY_THROWS_EXCEPTION(PictureError, preparePictureImage(QImage())); }
};

QTEST_MAIN(TestPicturePreparation)
#include "test_picture_preparation.moc"
