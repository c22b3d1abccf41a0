#include "models/json_storage.h"

#include <QLocale>

#include <cmath>

namespace sonovela::json {

namespace {

// RFC 8259: quotation mark, reverse solidus and the control characters must be escaped; the rest
// of the text is valid UTF-8 already (the parser checked it, QString::toUtf8 made it).
void writeString(std::string_view text, QByteArray &out)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    out += '"';
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\')
            continue;
        out.append(text.data() + plainFrom, qsizetype(i - plainFrom));
        plainFrom = i + 1;
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hexDigits[byte >> 4];
            out += hexDigits[byte & 0xf];
        }
    }
    out.append(text.data() + plainFrom, qsizetype(text.size() - plainFrom));
    out += '"';
}

// The shortest text that reads back as the same double, always as a fraction or with an
// exponent, so the reader sees a number that is not an integer (3.0 stays "3.0").
void writeDouble(double value, QByteArray &out)
{
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no infinities or NaN
        return;
    }
    const QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    if (value == 0 && std::signbit(value) && !text.startsWith('-'))
        out += '-'; // Qt drops the sign of a negative zero
    out += text;
    if (!text.contains('.') && !text.contains('e'))
        out += ".0";
}

} // namespace

void writeJson(const Storage &storage, quint32 index, QByteArray &out)
{
    const Node &node = storage.nodes[index];
    switch (node.type) {
    case Type::Undefined:
    case Type::Null:
        out += "null";
        return;
    case Type::Bool:
        out += node.boolean() ? "true" : "false";
        return;
    case Type::Integer:
        out += QByteArray::number(node.integer());
        return;
    case Type::Double:
        writeDouble(node.number(), out);
        return;
    case Type::String:
        writeString(storage.string(index), out);
        return;
    case Type::Array: {
        out += '[';
        quint32 element = index + 1;
        for (quint32 count = 0; count < node.size; ++count) {
            if (count > 0)
                out += ',';
            writeJson(storage, element, out);
            element = storage.next(element);
        }
        out += ']';
        return;
    }
    case Type::Object: {
        out += '{';
        quint32 member = index + 1;
        for (quint32 count = 0; count < node.size; ++count) {
            if (count > 0)
                out += ',';
            writeString(storage.string(member), out);
            out += ':';
            writeJson(storage, member + 1, out);
            member = storage.next(member + 1);
        }
        out += '}';
        return;
    }
    }
}

} // namespace sonovela::json
