#pragma once

#include "core/view_model.h"
#include "features/collectives/collective_rows_model.h"
#include "widgets/list_status.h"

#include <QtQmlIntegration>

namespace sonovela {

// The join screen: every collective of the server, and the way on to creating one.
class JoinCollectiveViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sonovela::ListStatus::Value status READ status NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
    Q_PROPERTY(sonovela::CollectiveRowsModel *rows READ rows CONSTANT)
public:
    using ViewModel::ViewModel;

    ListStatus::Value status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    CollectiveRowsModel *rows() { return &m_rows; }

    Q_INVOKABLE void openCreation();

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
};

} // namespace sonovela
