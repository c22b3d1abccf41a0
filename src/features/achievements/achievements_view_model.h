#pragma once

#include "features/achievements/achievement_cells_model.h"
#include "widgets/list_status.h"
#include "widgets/page_view_model.h"
#include "widgets/reload_on_reconnect.h"

#include <QtQmlIntegration>

namespace sonovela {

// The achievements page: the platform's whole catalogue, lit where the user has unlocked an
// achievement. The catalogue's state comes first, then the unlocked list's.
class AchievementsViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sonovela::ListStatus::Value status READ status NOTIFY gridChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY gridChanged)
    Q_PROPERTY(sonovela::AchievementCellsModel *cells READ cells CONSTANT)
public:
    using PageViewModel::PageViewModel;

    ListStatus::Value status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    AchievementCellsModel *cells() { return &m_cells; }

    // Asks the server again for the lists that failed.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void gridChanged();

protected:
    void start() override;

private:
    void showGrid();

    Subscription<QList<Achievement>> m_catalogue;
    Subscription<QList<Achievement>> m_unlocked;
    AchievementCellsModel m_cells;
    ListStatus::Value m_status = ListStatus::Loading;
    QString m_errorText;
    ReloadOnReconnect m_reload{[this] { retry(); }};
};

} // namespace sonovela
