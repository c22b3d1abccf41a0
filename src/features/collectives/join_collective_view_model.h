#pragma once

#include "features/collectives/collective_rows_model.h"
#include "widgets/list_status.h"
#include "widgets/page_view_model.h"
#include "widgets/reload_on_reconnect.h"

#include <QtQmlIntegration>

namespace sonovela {

// The join screen: every collective of the server, and the way on to creating one.
class JoinCollectiveViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sonovela::ListStatus::Value status READ status NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(sonovela::CollectiveRowsModel *rows READ rows CONSTANT)
public:
    using PageViewModel::PageViewModel;

    ListStatus::Value status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    CollectiveRowsModel *rows() { return &m_rows; }

    Q_INVOKABLE void openCreation();
    // Asks the server again for the collectives, after a failure.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void listChanged();

protected:
    void start() override;

private:
    void showCollectives();

    Subscription<QList<Collective>> m_collectives;
    CollectiveRowsModel m_rows;
    ListStatus::Value m_status = ListStatus::Loading;
    QString m_errorText;
    ReloadOnReconnect m_reload{[this] { retry(); }};
};

} // namespace sonovela
