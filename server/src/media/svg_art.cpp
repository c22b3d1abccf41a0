#include "media/svg_art.h"

#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace sonovela::server::svg {

namespace {

// Pairs of a light and a dark shade; a name always picks the same pair.
constexpr std::array<std::pair<const char16_t *, const char16_t *>, 8> palette = {{
    {u"#7e57c2", u"#311b92"},
    {u"#26a69a", u"#004d40"},
    {u"#ef5350", u"#b71c1c"},
    {u"#42a5f5", u"#0d47a1"},
    {u"#ffa726", u"#e65100"},
    {u"#ec407a", u"#880e4f"},
    {u"#66bb6a", u"#1b5e20"},
    {u"#5c6bc0", u"#1a237e"},
}};

std::pair<QString, QString> coloursOf(const QString &name)
{
    const auto &[light, dark] = palette[qHash(name, 7) % palette.size()];
    return {QString::fromUtf16(light), QString::fromUtf16(dark)};
}

QString initials(const QString &name)
{
    QString letters;
    const QStringList words = QString(name).replace(u'_', u' ').split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        if (letters.size() == 2)
            break;
        letters += word.front().toUpper();
    }
    return letters.isEmpty() ? u"?"_s : letters.toHtmlEscaped();
}

} // namespace

QByteArray avatar(const QString &name)
{
    const auto [light, dark] = coloursOf(name);
    return uR"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="%1"/><stop offset="1" stop-color="%2"/></linearGradient></defs>
<circle cx="128" cy="128" r="128" fill="url(#g)"/>
<text x="128" y="160" text-anchor="middle" font-family="sans-serif" font-size="96" font-weight="bold" fill="#ffffff">%3</text>
</svg>
)svg"_s.arg(light, dark, initials(name))
        .toUtf8();
}

QByteArray collectiveEmblem(const QString &name)
{
    const auto [light, dark] = coloursOf(name);
    return uR"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<rect width="256" height="256" rx="48" fill="%2"/>
<g fill="none" stroke="%1" stroke-width="6" opacity="0.8">
<circle cx="128" cy="128" r="100"/><circle cx="128" cy="128" r="80"/><circle cx="128" cy="128" r="60"/></g>
<circle cx="128" cy="128" r="40" fill="%1"/>
<text x="128" y="143" text-anchor="middle" font-family="sans-serif" font-size="44" font-weight="bold" fill="#ffffff">%3</text>
</svg>
)svg"_s.arg(light, dark, initials(name))
        .toUtf8();
}

QByteArray medal(const QString &rarity)
{
    const QString colour = rarity == u"platino"_s ? u"#b9f2ff"_s
                           : rarity == u"oro"_s   ? u"#ffc107"_s
                           : rarity == u"plata"_s ? u"#c0c0c0"_s
                                                  : u"#cd7f32"_s;
    return uR"svg(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
<path d="M40 4h16l16 40H56zM88 4H72L56 44h16z" fill="#7e57c2"/>
<circle cx="64" cy="80" r="40" fill="%1" stroke="#ffffff" stroke-width="4"/>
<path d="M64 56l7 15 16 2-12 11 3 16-14-8-14 8 3-16-12-11 16-2z" fill="#ffffff" opacity="0.9"/>
</svg>
)svg"_s.arg(colour)
        .toUtf8();
}

} // namespace sonovela::server::svg
