#pragma once

#include "core/view_model.h"
#include "widgets/list_status.h"
#include "widgets/session_list_model.h"

#include <QtQmlIntegration>

namespace sonovela {

class PlayerNotifier;

// What every session list screen does: watch its query, show a spinner, the failure (its fixed
// prefix and the error's text), the empty text or rows that follow the player, and play a row with
// the whole list as playlist.
class SessionListViewModel : public ViewModel {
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
    // Closes the page, for lists pushed over the main screen.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void listChanged();

protected:
    using ViewModel::ViewModel;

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
};

template<typename Record, typename Rows, typename MakeRow>
void SessionListViewModel::watchList(const QueryProvider<QList<Record>> &provider,
                                     Subscription<QList<Record>> &subscription, Rows &rows, QString errorPrefix,
                                     MakeRow makeRow)
{
    followPlayer();
    subscription = container().subscribe(provider);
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
    };
    subscription.connect(this, show);
    show();
}

} // namespace sonovela
