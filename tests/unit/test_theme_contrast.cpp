// The theme's text and icon colours against the dark surfaces they are drawn on, measured as WCAG
// 2 contrast ratios: 4.5:1 for text, 3:1 for icons.
#include "app/qml_engine_setup.h"
#include "core/container.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace sonovela;

namespace {

double channelLuminance(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &colour)
{
    return 0.2126 * channelLuminance(colour.redF()) + 0.7152 * channelLuminance(colour.greenF())
           + 0.0722 * channelLuminance(colour.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double lighter = std::max(relativeLuminance(a), relativeLuminance(b));
    const double darker = std::min(relativeLuminance(a), relativeLuminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// A translucent colour as it shows over an opaque one.
QColor over(const QColor &top, const QColor &below)
{
    const double alpha = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * alpha + below.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + below.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + below.blueF() * (1 - alpha)));
}

constexpr double text = 4.5;
constexpr double icon = 3.0;

} // namespace

class TestThemeContrast : public QObject {
    Q_OBJECT

    Container container;
    QQmlEngine engine;
    QObject *theme = nullptr; // the engine's singleton

    QColor token(const QString &name) const
    {
        const QVariant value = theme->property(name.toUtf8().constData());
        if (!value.isValid())
            qFatal("The theme has no colour %s", qPrintable(name));
        return value.value<QColor>();
    }

    // A surface named by its token, or "<translucent token> over <token>" for a card on the backdrop.
    QColor surface(const QString &description) const
    {
        const QStringList layers = description.split(u" over "_s);
        QColor shown = token(layers.last());
        for (qsizetype layer = layers.size() - 2; layer >= 0; --layer)
            shown = over(token(layers[layer]), shown);
        return shown;
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareQmlEngine(engine, container);
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Sonovela\nQtObject { readonly property var theme: AppTheme }",
                          QUrl(u"qrc:/theme-contrast.qml"_s));
        std::unique_ptr<QObject> holder(component.create());
        QVERIFY2(holder, qPrintable(component.errorString()));
        theme = holder->property("theme").value<QObject *>();
        QVERIFY(theme);
    }

    void colourPairsReachTheirRatio_data()
    {
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("background");
        QTest::addColumn<double>("minimum");

        // The surfaces text lies on: the page, cards and bars, chips, and the translucent cards over
        // the lightest corners of the animated backdrop.
        const QStringList darkSurfaces{u"background"_s,
                                       u"cardColor"_s,
                                       u"navigationBarBackground"_s,
                                       u"chipColor"_s,
                                       u"backdropStart"_s,
                                       u"backdropEnd"_s,
                                       u"translucentCardColor over backdropStart"_s,
                                       u"translucentCardColor over backdropMiddle"_s,
                                       u"translucentCardColor over backdropEnd"_s,
                                       u"miniPlayerSurface over backdropEnd"_s};
        const QList<std::pair<QString, double>> onDark{{u"primaryOnDark"_s, text},    {u"navigationSelected"_s, text},
                                                       {u"displayTextColor"_s, text}, {u"bodyTextColor"_s, text},
                                                       {u"lightText"_s, text},        {u"ratingStar"_s, icon}};
        for (const auto &[foreground, minimum] : onDark) {
            for (const QString &background : darkSurfaces)
                QTest::addRow("%s on %s", qPrintable(foreground), qPrintable(background)) << foreground << background << minimum;
        }
        QTest::newRow("text on a primary button") << u"buttonForeground"_s << u"buttonBackground"_s << text;
        QTest::newRow("text on the primary colour") << u"textOnPrimary"_s << u"primary"_s << text;
        QTest::newRow("the default snack bar") << u"snackDefaultText"_s << u"snackDefault"_s << text;
        QTest::newRow("the success snack bar") << u"snackText"_s << u"snackSuccess"_s << text;
        QTest::newRow("the failure snack bar") << u"snackText"_s << u"snackFailure"_s << text;
        QTest::newRow("the info snack bar") << u"snackText"_s << u"snackInfo"_s << text;
    }

    void colourPairsReachTheirRatio()
    {
        QFETCH(QString, foreground);
        QFETCH(QString, background);
        QFETCH(double, minimum);
        const double ratio = contrastRatio(token(foreground), surface(background));
        QVERIFY2(ratio >= minimum, qPrintable(u"%1:1"_s.arg(ratio, 0, 'f', 2)));
    }

    // The measure itself, on pairs whose ratios are known.
    void theRatioIsWcags()
    {
        QCOMPARE(contrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(contrastRatio(Qt::white, Qt::white), 1.0);
        QVERIFY(std::abs(contrastRatio(QColor(0x65, 0x1F, 0xFF), QColor(0x12, 0x12, 0x12)) - 2.85) < 0.01);
        QVERIFY(std::abs(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) - 4.54) < 0.01);
    }
};

QTEST_MAIN(TestThemeContrast)
#include "test_theme_contrast.moc"
