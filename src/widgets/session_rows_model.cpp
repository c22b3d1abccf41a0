#include "widgets/session_rows_model.h"

namespace sonovela {

QVariant SessionRowsModel::rowData(int row, int role) const
{
    switch (role) {
    case SubtitleRole:
        return m_rows[row].subtitle;
    case DetailRole:
        return m_rows[row].detail;
    default:
        return {};
    }
}

QHash<int, QByteArray> SessionRowsModel::rowRoleNames() const
{
    return {{SubtitleRole, "subtitle"}, {DetailRole, "detail"}};
}

} // namespace sonovela
