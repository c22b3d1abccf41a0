#pragma once

#include "core/messenger.h"
#include "core/scheduler.h"
#include "core/view_model.h"

#include <QtQml/qqml.h>

#include <deque>

namespace sonovela {

// Lets QML name the kinds of message: Messenger.Success, Messenger.Failure, ...
struct MessengerForeign {
    Q_GADGET
    QML_FOREIGN(sonovela::Messenger)
    QML_NAMED_ELEMENT(Messenger)
    QML_UNCREATABLE("The messenger is reached through view-models.")
};

// The app-wide snack bars, one at a time: each message is shown for its duration, later ones wait;
// a progress message gives way to the next message at once.
class SnackBarQueue : public sonovela::ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(sonovela::Messenger::Kind kind READ kind NOTIFY currentChanged)
public:
    using ViewModel::ViewModel;

    bool shown() const { return m_shown; }
    QString text() const { return m_current.text; }
    Messenger::Kind kind() const { return m_current.kind; }

Q_SIGNALS:
    void currentChanged();

protected:
    void start() override;

private:
    struct Message {
        QString text;
        Messenger::Kind kind = Messenger::Kind::Default;
        int durationMs = 0;
        bool givesWay = false;
    };

    void enqueue(const QString &text, Messenger::Kind kind, int durationMs, bool givesWay);
    void showNext();

    Scheduler *m_scheduler = nullptr;
    std::deque<Message> m_waiting;
    Message m_current;
    bool m_shown = false;
    TimerPtr m_hideTimer;
};

} // namespace sonovela
