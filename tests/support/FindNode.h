#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace testsupport {

namespace detail {

inline void collectNamed(eng::Node* node, const std::string& name, std::vector<eng::Node*>& found) {
    if (node->getName() == name) found.push_back(node);
    for (eng::Node* child : node->getChildren()) collectNamed(child, name, found);
}

}  // namespace detail

/// The node named `name` anywhere under `root` (root included), as the state
/// dump's scene tree shows it: tests find a widget by its name instead of
/// through its place in the tree, so a layout change does not break them.
/// Fails the test and gives null when no node or more than one has that name,
/// or when the node is not a `T`.
template <class T = eng::Node>
T* findNode(eng::Node* root, const std::string& name) {
    if (root == nullptr) {
        ADD_FAILURE() << "no tree to look for \"" << name << "\" in";
        return nullptr;
    }
    std::vector<eng::Node*> found;
    detail::collectNamed(root, name, found);
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " nodes named \"" << name << "\", not one";
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(found.front());
    if (typed == nullptr) ADD_FAILURE() << "the node named \"" << name << "\" is of another type";
    return typed;
}

/// Whether some node under `root` (root included) is named `name`: for the
/// widgets made only when first needed.
inline bool hasNode(eng::Node* root, const std::string& name) {
    std::vector<eng::Node*> found;
    if (root != nullptr) detail::collectNamed(root, name, found);
    return !found.empty();
}

}  // namespace testsupport
