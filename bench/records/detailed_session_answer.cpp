#include "detailed_session_answer.h"

#include <array>
#include <string_view>

namespace sonovela::bench {

namespace {

constexpr std::array<std::string_view, 6> genres{
    "House / Deep House", "Techno / Minimal", "Drum and Bass", "Trance / Progressive", "Disco", "Ambient"};
constexpr std::array<std::string_view, 5> titleWords{"Amanecer", "Noche", "Marea", "Ciudad", "Eclipse"};
constexpr std::array<std::string_view, 4> statuses{"processed", "processed", "processed", "pending"};

class AnswerWriter {
public:
    explicit AnswerWriter(QByteArray &out) : m_out(out) {}

    void text(std::string_view key, std::string_view value)
    {
        this->key(key);
        m_out += '"';
        m_out.append(value.data(), qsizetype(value.size()));
        m_out += '"';
    }
    void text(std::string_view key, const QByteArray &value) { text(key, std::string_view(value.constData(), value.size())); }
    void integer(std::string_view key, qint64 value) { raw(key, QByteArray::number(value)); }
    void number(std::string_view key, double value) { raw(key, QByteArray::number(value, 'g', 3)); }
    void boolean(std::string_view key, bool value) { raw(key, value ? "true" : "false"); }
    void null(std::string_view key) { raw(key, "null"); }

private:
    void key(std::string_view key)
    {
        m_out += m_first ? "{\"" : ",\"";
        m_first = false;
        m_out.append(key.data(), qsizetype(key.size()));
        m_out += "\":";
    }
    void raw(std::string_view key, const QByteArray &value)
    {
        this->key(key);
        m_out += value;
    }

    QByteArray &m_out;
    bool m_first = true;
};

// One session; the index varies every member so no two objects are alike. Roughly one in
// four has not been rated by the user and one in five has no progress yet, as in real lists.
void writeSession(QByteArray &out, int index)
{
    const int djId = 1 + index % 97;
    const QByteArray number = QByteArray::number(index);
    AnswerWriter session(out);
    session.integer("id", 10'000 + index);
    session.text("title", QByteArray(titleWords[index % titleWords.size()].data()) + " en vivo " + number);
    session.text("drive_file_id", "1aB2cD3eF4gH5iJ6kL7mN8oP9q" + number.rightJustified(6, '0'));
    session.text("drive_file_name", "sesion_" + number + ".mp3");
    session.text("genre", genres[index % genres.size()]);
    session.number("average_rating", 1.0 + (index * 37 % 90) / 10.0);
    session.integer("total_votes", index * 13 % 500);
    session.text("status", statuses[index % statuses.size()]);
    session.text("created_at",
                 "2024-0" + QByteArray::number(1 + index % 9) + "-1" + QByteArray::number(index % 10) + "T20:15:00");
    session.integer("dj_id", djId);
    session.text("dj_username", "dj_" + QByteArray::number(djId));
    session.text("dj_profile_picture_url", "https://cdn.sonovela.example/profiles/" + QByteArray::number(djId) + ".jpg");
    session.number("dj_average_rating", 5.0 + (djId % 50) / 10.0);
    session.boolean("dj_rating_is_public", djId % 3 != 0);
    session.boolean("dj_is_vip", djId % 10 == 0);
    if (index % 4 == 0)
        session.null("user_given_rating");
    else
        session.integer("user_given_rating", 1 + index % 10);
    session.integer("play_count", index * 7 % 1'000);
    session.integer("duration_ms", 1'800'000 + index * 1'000 % 5'400'000);
    if (index % 5 != 0) {
        session.integer("progress_ms", index * 15'000 % 1'800'000);
        session.boolean("is_completed", index % 3 == 0);
    }
    out += '}';
}

} // namespace

QByteArray detailedSessionAnswer(int count)
{
    QByteArray out;
    out.reserve(qsizetype(count) * 560);
    out += '[';
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            out += ',';
        writeSession(out, index);
    }
    out += ']';
    return out;
}

} // namespace sonovela::bench
