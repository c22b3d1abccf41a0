#include "core/core_providers.h"
#include "picture_samples.h"
#include "services/camera_capture.h"
#include "services/picture_preparation.h"
#include "test_environment.h"
#include "widgets/picture_picker.h"

#include <QCameraDevice>
#include <QFile>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;
using namespace sonovela;
using namespace sonovela::testing;

namespace {

// A camera that hands over a fixed still, or fails as a real one would.
class StillCamera final : public CameraCapture {
public:
    explicit StillCamera(QImage still) : m_still(std::move(still)) {}
    bool isAvailable() const override { return true; }
    QCoro::Task<QImage> takeStill() override
    {
        if (m_still.isNull())
            throw PictureError(u"la cámara no respondió."_s);
        co_return m_still;
    }

private:
    QImage m_still;
};

class NoCamera final : public CameraCapture {
public:
    bool isAvailable() const override { return false; }
    QCoro::Task<QImage> takeStill() override { throw PictureError(u"este equipo no tiene ninguna cámara."_s); }
};

} // namespace

class TestPicturePicker : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<PicturePicker> picker;
    std::unique_ptr<QSignalSpy> messages;

    QUrl sample(const QString &name, QSize size)
    {
        const QString path = folder.filePath(name);
        if (!writePicture(halvesPicture(size.width(), size.height()), path, "png"))
            qFatal("cannot write a sample picture");
        return QUrl::fromLocalFile(path);
    }

    QUrl textFile(const QString &name)
    {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a sample file");
        file.write("hola\n");
        return QUrl::fromLocalFile(file.fileName());
    }

    void start()
    {
        picker = std::make_unique<PicturePicker>();
        picker->attach(env->container);
        messages = std::make_unique<QSignalSpy>(&env->container.read(messengerProvider), &Messenger::messageRequested);
    }

    // Lets every preparation end and its result reach the picker (or find it gone).
    static void settleBackgroundWork()
    {
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QString onlyMessage() const
    {
        if (messages->size() != 1)
            return u"%1 mensajes"_s.arg(messages->size());
        if (messages->first().at(1).value<Messenger::Kind>() != Messenger::Kind::Failure)
            return u"no es un mensaje de error"_s;
        return messages->first().at(0).toString();
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }

    void cleanup()
    {
        messages.reset();
        picker.reset();
        env.reset();
    }

    void aChosenFileIsPreparedIntoATemporaryJpeg()
    {
        start();
        QSignalSpy preparing(picker.get(), &PicturePicker::preparingChanged);
        picker->chooseFile(sample(u"atardecer.png"_s, {1600, 900}));
        QVERIFY(picker->isPreparing());
        QTRY_VERIFY(picker->hasPicture());
        QVERIFY(!picker->isPreparing());
        QCOMPARE(preparing.size(), 2);

        const std::optional<PickedFile> picture = picker->picture();
        QVERIFY(picture);
        QCOMPARE(picture->name, u"atardecer.jpg"_s);
        QCOMPARE(QImage::fromData(picture->bytes, "JPEG").size(), QSize(800, 450));
        const QString preview = picker->previewUrl().toLocalFile();
        QVERIFY(QFile::exists(preview));
        QVERIFY(!preview.startsWith(folder.path()));
        QCOMPARE(QImage(preview).size(), QSize(800, 450));
        QVERIFY(messages->isEmpty());
    }

    void theDialogOpensInThePicturesFolderThenWhereTheLastPictureCameFrom()
    {
        start();
        QCOMPARE(picker->dialogFolder(), QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
        QSignalSpy folderChanges(picker.get(), &PicturePicker::dialogFolderChanged);
        picker->chooseFile(sample(u"atardecer.png"_s, {40, 30}));
        QCOMPARE(folderChanges.size(), 1);
        QCOMPARE(picker->dialogFolder(), QUrl::fromLocalFile(folder.path()));
        settleBackgroundWork();

        // Another edit screen, later in the same run.
        start();
        QCOMPARE(picker->dialogFolder(), QUrl::fromLocalFile(folder.path()));
    }

    void theCameraIsOfferedOnlyWhenThereIsOne_data()
    {
        QTest::addColumn<bool>("hasCamera");
        QTest::newRow("a camera") << true;
        QTest::newRow("no camera") << false;
    }

    void theCameraIsOfferedOnlyWhenThereIsOne()
    {
        QFETCH(bool, hasCamera);
        env->container.overrideWith(cameraCaptureProvider, [hasCamera](Container &) -> std::unique_ptr<CameraCapture> {
            if (hasCamera)
                return std::make_unique<StillCamera>(halvesPicture(40, 30));
            return std::make_unique<NoCamera>();
        });
        start();
        QCOMPARE(picker->isCameraAvailable(), hasCamera);
    }

    void theTemporaryFilesGoWithTheScreen()
    {
        start();
        picker->chooseFile(sample(u"primera.png"_s, {1000, 1000}));
        QTRY_VERIFY(picker->hasPicture());
        const QString first = picker->previewUrl().toLocalFile();

        picker->chooseFile(sample(u"segunda.png"_s, {500, 250}));
        QTRY_VERIFY(picker->previewUrl().toLocalFile() != first);
        const QString second = picker->previewUrl().toLocalFile();
        QVERIFY(!QFile::exists(first));
        QCOMPARE(picker->picture()->name, u"segunda.jpg"_s);
        QCOMPARE(QImage(second).size(), QSize(500, 250));

        picker.reset();
        QVERIFY(!QFile::exists(second));
    }

    void aFileThatIsNotAPictureIsRefusedAndTheEarlierChoiceStays()
    {
        start();
        picker->chooseFile(sample(u"buena.png"_s, {900, 900}));
        QTRY_VERIFY(picker->hasPicture());
        const QUrl kept = picker->previewUrl();

        picker->chooseFile(textFile(u"texto.png"_s));
        QTRY_COMPARE(messages->size(), 1);
        QCOMPARE(onlyMessage(),
                 u"Error al seleccionar imagen: el archivo no es una imagen compatible (PNG, JPEG, WebP, BMP o GIF)."_s);
        QCOMPARE(picker->previewUrl(), kept);
        QCOMPARE(picker->picture()->name, u"buena.jpg"_s);
        QVERIFY(!picker->isPreparing());
    }

    void aRefusedFirstChoiceLeavesNoPicture()
    {
        start();
        picker->chooseFile(textFile(u"texto.png"_s));
        QTRY_COMPARE(messages->size(), 1);
        QVERIFY(!picker->hasPicture());
        QVERIFY(!picker->picture());
        QVERIFY(picker->previewUrl().isEmpty());
    }

    void theCameraWithoutACameraFails()
    {
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("This machine has a camera.");
        start();
        picker->takePhoto();
        QTRY_COMPARE(messages->size(), 1);
        QCOMPARE(onlyMessage(), u"Error al seleccionar imagen: este equipo no tiene ninguna cámara."_s);
        QVERIFY(!picker->hasPicture());
        QVERIFY(!picker->isPreparing());
    }

    void aCameraStillIsPreparedLikeAFile()
    {
        env->container.overrideWith(cameraCaptureProvider,
                                    [](Container &) { return std::make_unique<StillCamera>(halvesPicture(1600, 1200)); });
        start();
        picker->takePhoto();
        QTRY_VERIFY(picker->hasPicture());
        QCOMPARE(picker->picture()->name, u"foto.jpg"_s);
        QCOMPARE(QImage::fromData(picker->picture()->bytes, "JPEG").size(), QSize(800, 600));
        QVERIFY(messages->isEmpty());
    }

    void aCameraFailureIsTold()
    {
        env->container.overrideWith(cameraCaptureProvider, [](Container &) { return std::make_unique<StillCamera>(QImage()); });
        start();
        picker->takePhoto();
        QTRY_COMPARE(messages->size(), 1);
        QCOMPARE(onlyMessage(), u"Error al seleccionar imagen: la cámara no respondió."_s);
    }

    void aPickerClosedWhilePreparingShowsNothing()
    {
        start();
        picker->chooseFile(sample(u"lenta.png"_s, {2000, 2000}));
        picker->chooseFile(textFile(u"texto.png"_s));
        picker.reset();
        settleBackgroundWork();
        QVERIFY(messages->isEmpty());
    }

    void onlyTheLatestChoiceCounts()
    {
        start();
        picker->chooseFile(sample(u"anterior.png"_s, {2000, 2000}));
        picker->chooseFile(textFile(u"texto.png"_s));
        settleBackgroundWork();
        QVERIFY(!picker->hasPicture());
        QVERIFY(!picker->isPreparing());
        QCOMPARE(messages->size(), 1);
    }

    void aNonLocalAddressIsRefused()
    {
        start();
        picker->chooseFile(QUrl(u"https://example.org/foto.png"_s));
        QCOMPARE(onlyMessage(), u"Error al seleccionar imagen: solo se pueden elegir archivos de este equipo."_s);
    }
};

QTEST_MAIN(TestPicturePicker)
#include "test_picture_picker.moc"
