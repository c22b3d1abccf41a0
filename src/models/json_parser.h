#pragma once

#include "models/json_value.h"

#include <QByteArrayView>

namespace sonovela {

// The largest JSON text the client reads: beyond it an answer is refused, not parsed.
inline constexpr qsizetype maxJsonTextBytes = 64 * 1024 * 1024;

enum class JsonParseError {
    None,
    Syntax,      // not one JSON value as RFC 8259 writes it (this includes integers beyond 64 bits)
    InvalidUtf8, // not even a text
    TooDeep,     // arrays and objects nested more than 1024 deep
    TooLarge,    // over maxJsonTextBytes
};

struct JsonParseResult {
    JsonValue value = JsonValue::undefined(); // undefined when the text was refused
    JsonParseError error = JsonParseError::None;
};

// Reads one JSON text. Members keep their order; a name repeated in one object keeps its first
// place with its last value. Numbers written without fraction or exponent that fit in 64 bits
// are integers, every other number a double.
JsonParseResult parseJson(QByteArrayView text);

// Gives back the buffers the calling thread's parser keeps for its next text (sized by the largest
// text it read); the next text allocates them anew.
void releaseKeptJsonBuffers();

} // namespace sonovela
