#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kivora {

// A map from text keys that iterates in insertion order and finds by key in O(1).
// Erasing leaves a hole that later compaction removes, so erase is O(1) amortised too.
// Pointers to values stay valid until the next insertion or erasure.
template <class V> class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    std::size_t size() const { return m_index.size(); }
    bool empty() const { return m_index.empty(); }
    bool contains(std::string_view key) const { return m_index.contains(key); }

    V *find(std::string_view key)
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second]->second;
    }
    const V *find(std::string_view key) const { return const_cast<OrderedMap *>(this)->find(key); }

    // A new key is appended; an existing key keeps its place and gets the new value.
    V &insertOrAssign(std::string key, V value)
    {
        auto [it, inserted] = m_index.try_emplace(key, m_entries.size());
        if (!inserted)
            return m_entries[it->second]->second = std::move(value);
        m_entries.emplace_back(Entry{std::move(key), std::move(value)});
        return m_entries.back()->second;
    }

    bool erase(std::string_view key)
    {
        auto it = m_index.find(key);
        if (it == m_index.end())
            return false;
        m_entries[it->second].reset();
        m_index.erase(it);
        if (m_entries.size() > 64 && m_entries.size() > 2 * m_index.size())
            compact();
        return true;
    }

    void reserve(std::size_t n)
    {
        m_entries.reserve(n);
        m_index.reserve(n);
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

    // Visits entries in order with mutable values.
    template <class F> void forEach(F &&f)
    {
        for (auto &slot : m_entries)
            if (slot)
                f(std::as_const(slot->first), slot->second);
    }

private:
    void compact()
    {
        std::vector<std::optional<Entry>> kept;
        kept.reserve(m_index.size());
        for (auto &slot : m_entries)
            if (slot) {
                m_index[slot->first] = kept.size();
                kept.push_back(std::move(slot));
            }
        m_entries = std::move(kept);
    }

    std::vector<std::optional<Entry>> m_entries;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const
        {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> m_index;
};

} // namespace kivora
