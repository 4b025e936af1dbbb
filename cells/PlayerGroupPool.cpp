#include "cells/PlayerGroupPool.h"

int PlayerGroupPool::take(int id) {
    // Below the limit the ids are fresh, so runs of ordinary length keep the
    // groups they always had.
    if (id >= 1 && id <= kMaxGroup) return id;
    if (m_free.empty()) return kMaxGroup;
    const int group = *m_free.begin();
    m_free.erase(m_free.begin());
    return group;
}

void PlayerGroupPool::release(int group) {
    if (group >= 1 && group <= kMaxGroup) m_free.insert(group);
}
