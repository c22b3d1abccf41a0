#pragma once

#include "widgets/session_list_model.h"

namespace sonovela {

// One row of an anonymous session list: the item handed to the player, the line under its title
// and, where the list has one, a further line (the saved position).
struct SessionRow {
    PlayableItem item;
    QString subtitle;
    QString detail;

    bool operator==(const SessionRow &) const = default;
};

// The rows of a list of anonymous sessions (Discover, started, pending a rating).
class SessionRowsModel : public sonovela::SessionListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows come from a list screen's view-model.")
public:
    enum Role { SubtitleRole = FirstRowRole, DetailRole };
    Q_ENUM(Role)

    using SessionListModel::SessionListModel;

    void setRows(QList<SessionRow> rows) { replaceRows(m_rows, std::move(rows)); }

protected:
    const PlayableItem &itemAt(int row) const override { return m_rows[row].item; }
    QVariant rowData(int row, int role) const override;
    QHash<int, QByteArray> rowRoleNames() const override;

private:
    QList<SessionRow> m_rows;
};

} // namespace sonovela
