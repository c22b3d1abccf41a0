#include "widgets/detailed_session_rows_model.h"
#include "widgets/session_rows_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace sonovela;

namespace {

SessionRow rowFor(const QString &sessionId, const QString &subtitle = {})
{
    PlayableItem item{.id = sessionId,
                      .title = u"Sesión "_s + sessionId,
                      .artist = std::nullopt,
                      .duration = std::nullopt,
                      .artUri = std::nullopt,
                      .extras = {{u"app_session_id"_s, sessionId}}};
    return {.item = std::move(item), .subtitle = subtitle, .detail = {}};
}

QList<SessionRow> rowsFor(const QStringList &sessionIds)
{
    QList<SessionRow> rows;
    for (const QString &sessionId : sessionIds)
        rows.append(rowFor(sessionId));
    return rows;
}

QStringList sessionIdsOf(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(SessionListModel::SessionIdRole).toString());
    return ids;
}

} // namespace

// A refetched list replaces the shown one row by row, keyed by session, so views keep the
// delegates (and what they hold) of the sessions that stay.
class TestSessionListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aNewListKeepsTheRowsOfTheSessionsThatStay_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("same list") << QStringList{u"1"_s, u"2"_s, u"3"_s} << QStringList{u"1"_s, u"2"_s, u"3"_s};
        QTest::newRow("one leaves from the middle") << QStringList{u"1"_s, u"2"_s, u"3"_s} << QStringList{u"1"_s, u"3"_s};
        QTest::newRow("first and last leave") << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s} << QStringList{u"2"_s, u"3"_s};
        QTest::newRow("new ones arrive around")
            << QStringList{u"2"_s, u"3"_s} << QStringList{u"1"_s, u"2"_s, u"5"_s, u"6"_s, u"3"_s, u"7"_s};
        QTest::newRow("reversed") << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s} << QStringList{u"4"_s, u"3"_s, u"2"_s, u"1"_s};
        QTest::newRow("leave, arrive and move at once")
            << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s} << QStringList{u"5"_s, u"8"_s, u"2"_s, u"9"_s, u"1"_s};
    }

    void aNewListKeepsTheRowsOfTheSessionsThatStay()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        SessionRowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsFor(before));
        QList<QPersistentModelIndex> kept;
        for (int row = 0; row < model.rowCount(); ++row)
            kept.append(QPersistentModelIndex(model.index(row)));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.setRows(rowsFor(after));

        QCOMPARE(resets.size(), 0);
        QCOMPARE(sessionIdsOf(model), after);
        for (int row = 0; row < before.size(); ++row) {
            const bool stays = after.contains(before[row]);
            QCOMPARE(kept[row].isValid(), stays);
            if (stays)
                QCOMPARE(kept[row].data(SessionListModel::SessionIdRole).toString(), before[row]);
        }
        QStringList playlistIds;
        for (const PlayableItem &item : model.playlist())
            playlistIds.append(item.id);
        QCOMPARE(playlistIds, after);
    }

    void aKeptRowWhoseTextsChangedIsSignalled()
    {
        SessionRowsModel model;
        model.setRows({rowFor(u"1"_s, u"Género: House"_s), rowFor(u"2"_s, u"Género: Techno"_s)});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setRows({rowFor(u"1"_s, u"Género: House"_s), rowFor(u"2"_s, u"Género: Trance"_s)});
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes[0][0].value<QModelIndex>().row(), 1);
        QCOMPARE(model.index(1).data(SessionRowsModel::SubtitleRole).toString(), u"Género: Trance"_s);
    }

    void rowsThatCannotBeToldApartAreReplacedWhole()
    {
        SessionRowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsFor({u"1"_s, u"2"_s}));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(rowsFor({u"2"_s, u"2"_s, u"3"_s}));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(sessionIdsOf(model), (QStringList{u"2"_s, u"2"_s, u"3"_s}));
    }

    void theRankFollowsTheRowsPosition()
    {
        DetailedSessionRowsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto detailedRows = [](const QStringList &ids) {
            QList<DetailedSessionRow> rows;
            for (const QString &id : ids)
                rows.append({.item = rowFor(id).item});
            return rows;
        };
        model.setRows(detailedRows({u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(model.index(2).data(DetailedSessionRowsModel::RankRole).toString(), u"#3"_s);

        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setRows(detailedRows({u"3"_s, u"1"_s}));
        QCOMPARE(model.index(0).data(DetailedSessionRowsModel::RankRole).toString(), u"#1"_s);
        QCOMPARE(model.index(0).data(SessionListModel::SessionIdRole).toString(), u"3"_s);
        const bool rankSignalled = std::any_of(changes.cbegin(), changes.cend(), [&](const QList<QVariant> &change) {
            return change[0].value<QModelIndex>().row() == 0 && change[1].value<QModelIndex>().row() == 1
                   && change[2].value<QList<int>>().contains(DetailedSessionRowsModel::RankRole);
        });
        QVERIFY(rankSignalled);
    }
};

QTEST_GUILESS_MAIN(TestSessionListModel)
#include "test_session_list_model.moc"
