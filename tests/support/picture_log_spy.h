#pragma once

#include <QStringList>

namespace sonovela::testing {

// What the pictures' logging category writes while the spy lives, with its debug level switched
// on; every other message still goes where it went before.
class PictureLogSpy {
public:
    PictureLogSpy();
    ~PictureLogSpy();
    PictureLogSpy(const PictureLogSpy &) = delete;
    PictureLogSpy &operator=(const PictureLogSpy &) = delete;

    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
    bool m_wasEnabled;
};

} // namespace sonovela::testing
