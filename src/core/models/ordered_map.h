#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivora {

// A map from text keys that iterates in insertion order and finds by key in O(1).
// Entries live in one vector; the index is an open-addressing table of positions in it, so
// each key is stored once and a large workspace (200,000 blocks) costs few allocations.
// Erasing leaves a hole that later compaction removes, so erase is O(1) amortised too.
// Pointers to values stay valid until the next insertion or erasure.
template <class V> class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    bool contains(std::string_view key) const { return slotOf(key) != npos; }

    V *find(std::string_view key)
    {
        const std::size_t slot = slotOf(key);
        return slot == npos ? nullptr : &m_entries[m_slots[slot] - 1]->second;
    }
    const V *find(std::string_view key) const { return const_cast<OrderedMap *>(this)->find(key); }

    // A new key is appended; an existing key keeps its place and gets the new value.
    V &insertOrAssign(std::string key, V value)
    {
        if (V *existing = find(key))
            return *existing = std::move(value);
        reserveSlots(m_size + 1);
        m_entries.emplace_back(Entry{std::move(key), std::move(value)});
        place(m_entries.size() - 1);
        ++m_size;
        return m_entries.back()->second;
    }

    bool erase(std::string_view key)
    {
        const std::size_t slot = slotOf(key);
        if (slot == npos)
            return false;
        m_entries[m_slots[slot] - 1].reset();
        m_slots[slot] = tombstone;
        ++m_tombstones;
        --m_size;
        if (m_entries.size() > 64 && m_entries.size() > 2 * m_size)
            compact();
        return true;
    }

    // The key of the entry before `key` in order, or none when `key` is first or absent: where
    // an entry taken out can be put back.
    std::optional<std::string> keyBefore(std::string_view key) const
    {
        const std::size_t slot = slotOf(key);
        if (slot == npos)
            return std::nullopt;
        for (std::size_t p = m_slots[slot] - 1; p > 0; --p)
            if (m_entries[p - 1])
                return m_entries[p - 1]->first;
        return std::nullopt;
    }

    // Puts a new key right after `previous` (first when none, or when `previous` is gone), or
    // gives an existing key the new value where it is. Costs a pass over the map: for putting an
    // entry back where it was, not for building one.
    V &insertAfter(const std::optional<std::string> &previous, std::string key, V value)
    {
        if (V *existing = find(key))
            return *existing = std::move(value);
        std::size_t at = 0;
        if (previous) {
            if (const std::size_t slot = slotOf(*previous); slot != npos)
                at = m_slots[slot];
        }
        m_entries.insert(m_entries.begin() + std::ptrdiff_t(at),
                         Entry{std::move(key), std::move(value)});
        ++m_size;
        // Every entry after it moved: the table is made again, grown first if it must be.
        reserveSlots(m_size);
        rebuildSlots(std::max(m_slots.size(), std::size_t(16)));
        return m_entries[at]->second;
    }

    void reserve(std::size_t n)
    {
        m_entries.reserve(n);
        reserveSlots(n);
    }

    class const_iterator {
    public:
        using Slots = typename std::vector<std::optional<Entry>>::const_iterator;
        const_iterator(Slots at, Slots end) : m_at(at), m_end(end) { skipHoles(); }
        const Entry &operator*() const { return **m_at; }
        const Entry *operator->() const { return &**m_at; }
        const_iterator &operator++()
        {
            ++m_at;
            skipHoles();
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_at == o.m_at; }

    private:
        void skipHoles()
        {
            while (m_at != m_end && !m_at->has_value())
                ++m_at;
        }
        Slots m_at, m_end;
    };
    const_iterator begin() const { return {m_entries.begin(), m_entries.end()}; }
    const_iterator end() const { return {m_entries.end(), m_entries.end()}; }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t vacant = 0; // slots hold an entry position + 1
    static constexpr std::uint32_t tombstone = UINT32_MAX;

    static std::size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

    // The slot that holds `key`, or npos.
    std::size_t slotOf(std::string_view key) const
    {
        if (m_slots.empty())
            return npos;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash(key) & mask;; i = (i + 1) & mask) {
            const std::uint32_t s = m_slots[i];
            if (s == vacant)
                return npos;
            if (s != tombstone && m_entries[s - 1]->first == key)
                return i;
        }
    }

    void place(std::size_t position)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = hash(m_entries[position]->first) & mask;
        while (m_slots[i] != vacant && m_slots[i] != tombstone)
            i = (i + 1) & mask;
        if (m_slots[i] == tombstone)
            --m_tombstones;
        m_slots[i] = std::uint32_t(position + 1);
    }

    // Keeps the table at most 70 % full, counting tombstones, which lengthen probes too.
    void reserveSlots(std::size_t entries)
    {
        if ((entries + m_tombstones) * 10 < m_slots.size() * 7)
            return;
        std::size_t capacity = 16;
        while (entries * 10 >= capacity * 7)
            capacity *= 2;
        rebuildSlots(std::max(capacity, m_slots.size()));
    }

    void rebuildSlots(std::size_t capacity)
    {
        m_slots.assign(capacity, vacant);
        m_tombstones = 0;
        for (std::size_t p = 0; p < m_entries.size(); ++p)
            if (m_entries[p])
                place(p);
    }

    void compact()
    {
        std::vector<std::optional<Entry>> kept;
        kept.reserve(m_size);
        for (auto &entry : m_entries)
            if (entry)
                kept.push_back(std::move(entry));
        m_entries = std::move(kept);
        rebuildSlots(m_slots.size());
    }

    std::vector<std::optional<Entry>> m_entries;
    std::vector<std::uint32_t> m_slots;
    std::size_t m_size = 0;
    std::size_t m_tombstones = 0;
};

} // namespace kivora
