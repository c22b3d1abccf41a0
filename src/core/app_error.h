#pragma once

#include <QString>

#include <exception>

namespace sonovela {

// Base of the failures the app shows to its users; text() is what a screen displays.
class AppError : public std::exception {
public:
    virtual QString text() const = 0;
    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// The text a screen shows for any exception: an AppError's text, else the standard description.
QString describeException(std::exception_ptr error);

// Removes the first "Exception: " of a failure's text, as most screens show it.
QString withoutExceptionPrefix(const QString &text);

} // namespace sonovela
