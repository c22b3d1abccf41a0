#pragma once

#include <QObject>
#include <QString>

namespace sonovela {

// App-wide snack bars. Screens keep a reference taken before a request so a message
// can still be shown after they are gone; the QML host renders what is emitted.
class Messenger : public QObject {
    Q_OBJECT
public:
    enum class Kind { Default, Success, Failure, Info };
    Q_ENUM(Kind)

    static constexpr int defaultDurationMs = 4000;

    using QObject::QObject;

    void show(const QString &text, Kind kind = Kind::Default, int durationMs = defaultDurationMs);
    // A message that a request is under way ("Actualizando género..."): the next message, its
    // result, replaces it at once.
    void showProgress(const QString &text, int durationMs = defaultDurationMs);

Q_SIGNALS:
    // `givesWay`: the next message replaces this one at once instead of waiting for its end.
    void messageRequested(const QString &text, sonovela::Messenger::Kind kind, int durationMs, bool givesWay);
};

} // namespace sonovela
