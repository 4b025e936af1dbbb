#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>

/// The names a world's players carry, kept up to date as players join, leave
/// and are renamed, so that a newcomer's name lookup needs no gathering: the
/// set of names, each held as long as one holder carries it, and two names
/// given at lookup time beside them (the user's player's and the nickname).
class NamesInUse {
public:
    void add(const std::string& name);
    /// One holder of `name` fewer; a name nobody holds is left alone.
    void remove(const std::string& name);
    void rename(const std::string& from, const std::string& to);
    /// Every held name goes; the two given at lookup stay until the next one.
    void clear();

    /// The held names and `first` and `second` (each if not null) beside
    /// them: the set a gathering of all of them would give.
    [[nodiscard]] const std::unordered_set<std::string>& with(const std::string* first,
                                                              const std::string* second);
    [[nodiscard]] const std::unordered_set<std::string>& held() const { return m_names; }

private:
    void take(const std::string& name);
    void give(const std::string& name);

    std::unordered_set<std::string> m_names;
    // How many hold each name of `m_names`.
    std::unordered_map<std::string, int> m_holders;
    // The names given at the last lookup, held until the next changes them.
    std::array<std::string, 2> m_given;
    std::array<bool, 2> m_givenHeld{};
};
