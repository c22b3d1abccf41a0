/*
 * Registers member names in a set and maps a name met in an object back to its slot, trying the
 * key last seen at that position before searching them all.
 */
#include "models/json_key.h"

#include "models/json_storage.h"

namespace sonovela {

JsonKey::JsonKey(const QString &name) : m_name(name), m_utf8(name.toUtf8()) {}

JsonKey::JsonKey(JsonKeySet &set, const QString &name) : JsonKey(name)
{
    m_set = &set;
    m_slot = set.add(*this);
}

JsonKeySet::JsonKeySet()
{
    // -1 marks a position where no key has been found yet.
    for (std::atomic<int> &slot : m_slotAtPosition)
        slot.store(-1, std::memory_order_relaxed);
}

int JsonKeySet::add(const JsonKey &key)
{
    // Keeps the key's address, which holds because keys can be neither copied nor moved.
    m_keys.push_back(&key);
    return int(m_keys.size() - 1);
}

int JsonKeySet::slotOf(std::string_view name, qsizetype position) const
{
    // A negative position turns into a huge unsigned number and so skips the hints too.
    const bool remembered = std::size_t(position) < rememberedPositions;
    if (remembered) {
        const int hint = m_slotAtPosition[std::size_t(position)].load(std::memory_order_relaxed);
        if (hint >= 0 && json::sameBytes(m_keys[std::size_t(hint)]->utf8(), name))
            return hint;
    }
    for (std::size_t slot = 0; slot < m_keys.size(); ++slot) {
        if (json::sameBytes(m_keys[slot]->utf8(), name)) {
            if (remembered)
                m_slotAtPosition[std::size_t(position)].store(int(slot), std::memory_order_relaxed);
            return int(slot);
        }
    }
    return -1;
}

} // namespace sonovela
