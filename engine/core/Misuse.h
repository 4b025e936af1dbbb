#pragma once

namespace eng {

/// Says a call the engine cannot carry out as asked (a node added to itself,
/// say). The fault is the caller's and easiest found where it happens, so a
/// debug build stops there with `what`; a release build says `what` once on
/// standard error and the operation returns without effect, so a shipped game
/// keeps running. Not for outside input, which is checked, not asserted.
void reportMisuse(const char* what);

/// `wrong`, after reporting `what` when it holds:
/// `if (misused(child == this, "Node::addChild: a node cannot be its own child")) return;`
inline bool misused(bool wrong, const char* what) {
    if (wrong) reportMisuse(what);
    return wrong;
}

}  // namespace eng
