#include "models/json_parser.h"

#include "models/json_storage.h"

#include <simdjson.h>

#include <deque>
#include <optional>
#include <unordered_map>

namespace sonovela {

namespace {

using json::Node;
using json::Storage;
using json::Type;
namespace dom = simdjson::dom;

// A parser keeps its buffers (about 15 bytes per byte of text, touched only as far as used) for
// the next text, which saves their allocation and first touch, a large part of the parse. Texts
// up to this size reuse the one kept per thread; a larger one gets a parser of its own, so its
// memory is given back once it was read.
constexpr qsizetype reusedParserBytes = 16 * 1024 * 1024;

struct Member {
    std::string_view name;
    dom::element value;
};

// Turns simdjson's document into a Storage. The objects of one answer mostly share their
// shape, so the names of the last object read at each depth are kept: an object whose names
// repeat them (or the start of them) shares their text and needs no check for repeated names.
class StorageBuilder {
public:
    explicit StorageBuilder(Storage &storage) : m_storage(storage) {}

    void add(dom::element element, std::size_t depth)
    {
        switch (element.type()) {
        case dom::element_type::ARRAY:
            addArray(element.get_array().value_unsafe(), depth);
            return;
        case dom::element_type::OBJECT:
            addObject(element.get_object().value_unsafe(), depth);
            return;
        case dom::element_type::INT64:
            m_storage.nodes.push_back(Node::integer(element.get_int64().value_unsafe()));
            return;
        case dom::element_type::UINT64: // written as an integer, but beyond qint64
            m_storage.nodes.push_back(Node::number(double(element.get_uint64().value_unsafe())));
            return;
        case dom::element_type::DOUBLE:
            m_storage.nodes.push_back(Node::number(element.get_double().value_unsafe()));
            return;
        case dom::element_type::STRING:
            m_storage.appendString(element.get_string().value_unsafe());
            return;
        case dom::element_type::BOOL:
            m_storage.nodes.push_back(Node::boolean(element.get_bool().value_unsafe()));
            return;
        case dom::element_type::NULL_VALUE:
            m_storage.nodes.push_back(Node::null());
            return;
        }
    }

private:
    struct Level {
        std::vector<Member> members; // the object being read at this depth
        std::vector<Node> lastNames; // name nodes of the last object read here, all different
    };

    Level &level(std::size_t depth)
    {
        if (m_levels.size() <= depth)
            m_levels.resize(depth + 1);
        return m_levels[depth];
    }

    quint32 openContainer(Type type)
    {
        m_storage.nodes.push_back(Node::container(type));
        return quint32(m_storage.nodes.size() - 1);
    }

    void closeContainer(quint32 index, std::size_t count)
    {
        Node &node = m_storage.nodes[index];
        node.size = quint32(count);
        node.setSpan(quint32(m_storage.nodes.size() - index));
    }

    void addArray(dom::array array, std::size_t depth)
    {
        const quint32 index = openContainer(Type::Array);
        std::size_t count = 0;
        for (dom::element element : array) {
            add(element, depth + 1);
            ++count;
        }
        closeContainer(index, count);
    }

    void addObject(dom::object object, std::size_t depth)
    {
        const quint32 index = openContainer(Type::Object);
        Level &here = level(depth);
        std::vector<Member> &members = here.members;
        members.clear();
        bool knownNames = true;
        for (const dom::key_value_pair member : object) {
            const std::size_t position = members.size();
            knownNames = knownNames && position < here.lastNames.size()
                         && json::sameBytes(member.key, nameText(here.lastNames[position]));
            members.push_back({member.key, member.value});
        }
        // Nested objects read below use deeper levels, so `here` stays valid.
        if (knownNames) {
            for (std::size_t position = 0; position < members.size(); ++position) {
                m_storage.nodes.push_back(here.lastNames[position]);
                add(members[position].value, depth + 1);
            }
            closeContainer(index, members.size());
            return;
        }
        const std::vector<quint32> firstOf = firstOccurrences(members);
        if (firstOf.empty()) {
            here.lastNames.clear();
            for (const Member &member : members) {
                m_storage.appendString(member.name);
                here.lastNames.push_back(m_storage.nodes.back());
                add(member.value, depth + 1);
            }
            closeContainer(index, members.size());
            return;
        }
        addWithoutRepeats(members, firstOf, depth);
        closeContainer(index, members.size() - repeats(firstOf));
    }

    // A name given twice keeps its first place and takes its last value, as a map does.
    void addWithoutRepeats(const std::vector<Member> &members, const std::vector<quint32> &firstOf, std::size_t depth)
    {
        std::vector<quint32> lastOf(members.size());
        for (quint32 position = 0; position < members.size(); ++position)
            lastOf[firstOf[position]] = position;
        for (quint32 position = 0; position < members.size(); ++position) {
            if (firstOf[position] != position)
                continue;
            m_storage.appendString(members[position].name);
            add(members[lastOf[position]].value, depth + 1);
        }
    }

    static std::size_t repeats(const std::vector<quint32> &firstOf)
    {
        std::size_t count = 0;
        for (quint32 position = 0; position < firstOf.size(); ++position)
            count += firstOf[position] != position ? 1 : 0;
        return count;
    }

    // For each member the position of the first with its name; empty when no name repeats.
    static std::vector<quint32> firstOccurrences(const std::vector<Member> &members)
    {
        constexpr std::size_t compareAllUpTo = 16;
        std::vector<quint32> firstOf(members.size());
        bool repeated = false;
        if (members.size() <= compareAllUpTo) {
            for (quint32 position = 0; position < members.size(); ++position) {
                firstOf[position] = position;
                for (quint32 earlier = 0; earlier < position; ++earlier) {
                    if (json::sameBytes(members[earlier].name, members[position].name)) {
                        firstOf[position] = earlier;
                        repeated = true;
                        break;
                    }
                }
            }
        } else {
            std::unordered_map<std::string_view, quint32> seen;
            seen.reserve(members.size());
            for (quint32 position = 0; position < members.size(); ++position) {
                const auto [found, inserted] = seen.try_emplace(members[position].name, position);
                firstOf[position] = found->second;
                repeated = repeated || !inserted;
            }
        }
        return repeated ? firstOf : std::vector<quint32>();
    }

    std::string_view nameText(const Node &name) const { return {m_storage.text.data() + name.textOffset(), name.size}; }

    Storage &m_storage;
    std::deque<Level> m_levels; // a deque: growing it leaves the outer levels where they are
};

JsonParseError parseErrorOf(simdjson::error_code error)
{
    switch (error) {
    case simdjson::UTF8_ERROR:
        return JsonParseError::InvalidUtf8;
    case simdjson::DEPTH_ERROR:
        return JsonParseError::TooDeep;
    case simdjson::CAPACITY:
    case simdjson::MEMALLOC:
        return JsonParseError::TooLarge;
    default:
        return JsonParseError::Syntax;
    }
}

// The parser kept for the calling thread's next text.
dom::parser &reusedParser()
{
    // simdjson's default depth limit (1024) also bounds the builder's recursion.
    thread_local dom::parser parser;
    return parser;
}

} // namespace

void releaseKeptJsonBuffers()
{
    reusedParser() = dom::parser();
}

JsonParseResult parseJson(QByteArrayView text)
{
    if (text.size() > maxJsonTextBytes)
        return {JsonValue::undefined(), JsonParseError::TooLarge};
    std::optional<dom::parser> ownParser;
    dom::parser &parser = text.size() <= reusedParserBytes ? reusedParser() : ownParser.emplace();
    dom::element root;
    // The text is copied into a padded buffer: simdjson reads a little past the end. An empty
    // body arrives as a null view, and simdjson would hand its null pointer to memcpy.
    const char *bytes = text.isEmpty() ? "" : text.data();
    const auto error = parser.parse(bytes, std::size_t(text.size())).get(root);
    if (error != simdjson::SUCCESS)
        return {JsonValue::undefined(), parseErrorOf(error)};

    auto storage = std::make_shared<Storage>();
    // About one node per 8 bytes of a typical answer; both grow if needed.
    storage->nodes.reserve(std::size_t(text.size()) / 8 + 1);
    storage->text.reserve(std::size_t(text.size()));
    StorageBuilder(*storage).add(root, 0);
    return {json::Access::value(std::move(storage), 0), JsonParseError::None};
}

} // namespace sonovela
