#pragma once

#include "models/detailed_session.h"
#include "widgets/session_list_model.h"

namespace sonovela {

// One row of a list of revealed sessions (discovered, TOP 10, the DJ's own): the item handed to the
// player and the lines of its card, composed for display.
struct DetailedSessionRow {
    PlayableItem item;
    QString byLine;      // "Por: " and the DJ's name
    QString genreLine;   // empty without a genre
    QString ratingLine;  // "Media: 7.5 (12 votos)"
    QString ownVoteLine; // empty when the listener has not voted it
    QString extraLine;   // a further line some lists add; empty otherwise
    qint64 djId = 0;
    std::optional<QString> djUsername;

    bool operator==(const DetailedSessionRow &) const = default;
};

// The row of `session`: its item carries "app_session_id", "drive_file_id", "progress_ms" (null
// when the record has no position) and `furtherExtras`, the list's own keys.
DetailedSessionRow detailedSessionRow(const DetailedSession &session, const QVariantMap &furtherExtras = {});
// "Media: " with one decimal and a point, then the number of votes: "Media: 7.5 (12 votos)".
QString ratingLine(double averageRating, qint64 totalVotes);

// The rows of a list of revealed sessions.
class DetailedSessionRowsModel : public sonovela::SessionListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows come from a list screen's view-model.")
public:
    enum Role {
        ByLineRole = FirstRowRole,
        GenreLineRole,
        RatingLineRole,
        OwnVoteLineRole,
        ExtraLineRole,
        PictureUrlRole,
        ProfileActionNameRole,
        RankRole
    };
    Q_ENUM(Role)

    using SessionListModel::SessionListModel;

    void setRows(QList<DetailedSessionRow> rows) { replaceRows(m_rows, std::move(rows)); }
    const DetailedSessionRow &row(int row) const { return m_rows[row]; }

protected:
    const PlayableItem &itemAt(int row) const override { return m_rows[row].item; }
    QVariant rowData(int row, int role) const override;
    QHash<int, QByteArray> rowRoleNames() const override;
    QList<int> positionRoles() const override { return {RankRole}; }

private:
    QList<DetailedSessionRow> m_rows;
};

} // namespace sonovela
