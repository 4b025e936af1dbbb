/*
 * Counts how many hold each name, so that the set callers read changes only when a name gains its
 * first holder or loses its last.
 */
#include "framework/NamesInUse.h"

void NamesInUse::take(const std::string& name) {
    const auto [at, fresh] = m_holders.try_emplace(name, 0);
    if (++at->second == 1) m_names.insert(name);
}

void NamesInUse::give(const std::string& name) {
    const auto at = m_holders.find(name);
    if (at == m_holders.end()) return;
    if (--at->second > 0) return;
    m_names.erase(name);
    m_holders.erase(at);
}

void NamesInUse::add(const std::string& name) { take(name); }

void NamesInUse::remove(const std::string& name) { give(name); }

void NamesInUse::rename(const std::string& from, const std::string& to) {
    if (from == to) return;
    take(to);
    give(from);
}

void NamesInUse::clear() {
    m_names.clear();
    m_holders.clear();
    // The lookup slots still count as holders after the reset. Taking their names again keeps the
    // later give matched by a take.
    for (std::size_t i = 0; i < m_given.size(); ++i) {
        if (m_givenHeld[i]) take(m_given[i]);
    }
}

const std::unordered_set<std::string>& NamesInUse::with(const std::string* first, const std::string* second) {
    const std::array<const std::string*, 2> now{first, second};
    for (std::size_t i = 0; i < m_given.size(); ++i) {
        const std::string* name = now[i];
        // A slot given the same name again, or null again, is left as it is. Going from "Ann" to
        // null gives Ann back once, and she stays while a player holds that name.
        if (name ? m_givenHeld[i] && m_given[i] == *name : !m_givenHeld[i]) continue;
        // Taken before the old one is given back, so that a name moving
        // from one slot to the other never leaves the set.
        if (name) take(*name);
        if (m_givenHeld[i]) give(m_given[i]);
        m_givenHeld[i] = name != nullptr;
        if (name) m_given[i] = *name;
    }
    return m_names;
}
