#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration>

namespace sonovela {

// The characters of an edit that a length limit refuses, as [start, end) of the edited text.
struct RefusedSpan {
    qsizetype start = 0;
    qsizetype end = 0;
    bool isEmpty() const { return start == end; }
    bool operator==(const RefusedSpan &) const = default;
};

// An edit that makes a text longer than `maximum` keeps only as much of what it inserted as fits,
// as a one-line field does, instead of cutting the text's end. A text that was already longer (one
// stored before the limit) is never cut: it may shrink but not grow. No limit when `maximum` < 0.
RefusedSpan refusedByLimit(const QString &before, const QString &after, qsizetype maximum);
// The edited text with the refused characters taken out.
QString keptByLimit(const QString &before, const QString &after, qsizetype maximum);

// The same rule for a QML text area, which takes the refused characters out itself (an edit keeps
// its cursor and the bindings on its text).
class TextLengthLimit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int maximum MEMBER m_maximum NOTIFY maximumChanged)
public:
    using QObject::QObject;

    // {start, end} of the characters of `after` to remove; start == end when the edit fits.
    Q_INVOKABLE QVariantMap refused(const QString &before, const QString &after) const;

Q_SIGNALS:
    void maximumChanged();

private:
    int m_maximum = -1;
};

} // namespace sonovela
