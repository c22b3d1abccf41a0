#include "core/process_environment.h"

#include <QMutex>

#include <map>
#include <optional>

namespace sonovela {

namespace {

struct UsersValues {
    QMutex mutex;
    // By name: the value before the app first set it, or nothing if it was not set.
    std::map<QByteArray, std::optional<QByteArray>> before;
};

UsersValues &usersValues()
{
    static UsersValues values;
    return values;
}

} // namespace

bool setForThisProcess(const char *name, const QByteArray &value)
{
    UsersValues &values = usersValues();
    const QMutexLocker lock(&values.mutex);
    values.before.try_emplace(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    return qputenv(name, value);
}

QProcessEnvironment environmentForStartedPrograms()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    UsersValues &values = usersValues();
    const QMutexLocker lock(&values.mutex);
    for (const auto &[name, before] : values.before) {
        const QString key = QString::fromLocal8Bit(name);
        if (before)
            environment.insert(key, QString::fromLocal8Bit(*before));
        else
            environment.remove(key);
    }
    return environment;
}

} // namespace sonovela
