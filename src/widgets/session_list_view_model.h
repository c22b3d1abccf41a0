#pragma once

#include "widgets/list_status.h"
#include "widgets/page_view_model.h"
#include "widgets/reload_on_reconnect.h"
#include "widgets/session_list_model.h"

#include <QtQmlIntegration>

#include <functional>

namespace sonovela {

class PlayerNotifier;

// What every session list screen does: watch its query, show a spinner, the failure (its fixed
// prefix and the error's text), the empty text or rows that follow the player, and play a row with
// the whole list as playlist.
class SessionListViewModel : public sonovela::PageViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each list screen has its own view-model.")
    Q_PROPERTY(sonovela::ListStatus::Value status READ status NOTIFY listChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY listChanged)
public:
    ListStatus::Value status() const { return m_status; }
    QString errorText() const { return m_errorText; }

    // The row playback rule for the row at `row`.
    Q_INVOKABLE virtual void play(int row);
    // Asks the server again for the list, after a failure.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void listChanged();

protected:
    using PageViewModel::PageViewModel;

    virtual SessionListModel &rowModel() = 0;

    // Subscribes to `provider` and shows each of its values: rows made by `makeRow`, or the failure
    // after `errorPrefix`. The rows follow the player from now on.
    template<typename Record, typename Rows, typename MakeRow>
    void watchList(const QueryProvider<QList<Record>> &provider, Subscription<QList<Record>> &subscription, Rows &rows,
                   QString errorPrefix, MakeRow makeRow);

private:
    void followPlayer();
    void setListState(ListStatus::Value status, QString errorText);

    PlayerNotifier *m_player = nullptr;
    ListStatus::Value m_status = ListStatus::Loading;
    QString m_errorText;
    std::function<void()> m_refetch;
    ReloadOnReconnect m_reload{[this] { retry(); }};
};

template<typename Record, typename Rows, typename MakeRow>
void SessionListViewModel::watchList(const QueryProvider<QList<Record>> &provider, Subscription<QList<Record>> &subscription,
                                     Rows &rows, QString errorPrefix, MakeRow makeRow)
{
    followPlayer();
    subscription = container().subscribe(provider);
    m_refetch = [&subscription] { subscription.refetch(); };
    auto show = [this, &subscription, &rows, errorPrefix = std::move(errorPrefix), makeRow] {
        const AsyncValue<QList<Record>> &value = subscription.value();
        const ListStatus::Value status = ListStatus::of(value);
        // A refetch that is still running shows the rows it will replace; they are rebuilt when it ends.
        if (value.hasData()) {
            QList<decltype(makeRow(value.value()->first()))> built;
            built.reserve(value.value()->size());
            for (const Record &record : *value.value())
                built.append(makeRow(record));
            rows.setRows(std::move(built));
        } else if (status == ListStatus::Error) {
            rows.setRows({});
        }
        setListState(status, status == ListStatus::Error ? errorPrefix + value.errorText() : QString());
        m_reload.follow(container(), status, value.errorText());
    };
    subscription.connect(this, show);
    show();
}

} // namespace sonovela
