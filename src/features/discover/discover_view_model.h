#pragma once

#include "core/view_model.h"
#include "models/anonymized_session.h"
#include "widgets/list_status.h"
#include "widgets/session_rows_model.h"

#include <QtQmlIntegration>

namespace sonovela {

class PlayerNotifier;

// The Discover tab: the anonymous sessions offered for discovery, rows that follow the player,
// and the tap that plays a row.
class DiscoverViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sonovela::ListStatus::Value status READ status NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(sonovela::SessionRowsModel *rows READ rows CONSTANT)
public:
    using ViewModel::ViewModel;

    ListStatus::Value status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    SessionRowsModel *rows() { return &m_rows; }

    // The row playback rule for the row at `row`.
    Q_INVOKABLE void play(int row);

Q_SIGNALS:
    void listChanged();

protected:
    void start() override;

private:
    void showSessions();

    Subscription<QList<AnonymizedSession>> m_sessions;
    PlayerNotifier *m_player = nullptr;
    SessionRowsModel m_rows;
    ListStatus::Value m_status = ListStatus::Loading;
    QString m_errorText;
};

} // namespace sonovela
