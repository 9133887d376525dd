#pragma once

#include "kelvor/scene/ISceneNode.h"

namespace kelvor::scene {

/// What a visitor tells walkSubtree to do next.
enum class Walk { Descend, SkipChildren, Stop };

/// The rest of walkSubtree's walk over start's subtree, after the visitor answered next for node.
template <class Node, class Visitor>
Node* continueWalk(Node& start, Node* node, Walk next, Visitor&& visit) {
    for (;;) {
        if (next == Walk::Stop) return node;
        if (next == Walk::Descend && !node->getChildren().empty()) {
            node = node->getChildren().front();
        } else {
            while (node != &start && !node->getNextSibling()) node = node->getParent();
            if (node == &start) return nullptr;
            node = node->getNextSibling();
        }
        next = visit(*node);
    }
}

/// Visits a subtree in pre-order without recursion. Returns the node at which the visitor stopped, or null.
/// The visitor must not take the node it is given, or an ancestor, out of the tree.
template <class Node, class Visitor>
Node* walkSubtree(Node& start, Visitor&& visit) {
    return continueWalk(start, &start, visit(start), visit);
}

/// The first node of a subtree, in pre-order, that satisfies the predicate; null when there is none.
template <class Node, class Predicate>
Node* findInSubtree(Node& start, Predicate&& matches) {
    return walkSubtree(start, [&](Node& node) { return matches(node) ? Walk::Stop : Walk::Descend; });
}

}  // namespace kelvor::scene
