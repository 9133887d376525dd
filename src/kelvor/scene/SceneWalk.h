#pragma once

#include "kelvor/scene/ISceneNode.h"

namespace kelvor::scene {

/// What a visitor tells walkSubtree to do next.
enum class Walk { Descend, SkipChildren, Stop };

/// Visits a subtree in pre-order without recursion. Returns the node at which the visitor stopped, or null.
/// The visitor must not take the node it is given, or an ancestor, out of the tree.
template <class Node, class Visitor>
Node* walkSubtree(Node& start, Visitor&& visit) {
    Node* node = &start;
    for (;;) {
        const Walk next = visit(*node);
        if (next == Walk::Stop) return node;
        if (next == Walk::Descend && !node->getChildren().empty()) {
            node = node->getChildren().front();
            continue;
        }
        while (node != &start && !node->getNextSibling()) node = node->getParent();
        if (node == &start) return nullptr;
        node = node->getNextSibling();
    }
}

/// The first node of a subtree, in pre-order, that satisfies the predicate; null when there is none.
template <class Node, class Predicate>
Node* findInSubtree(Node& start, Predicate&& matches) {
    return walkSubtree(start, [&](Node& node) { return matches(node) ? Walk::Stop : Walk::Descend; });
}

}  // namespace kelvor::scene
