/*
 * Merges the world boxes of a node's visible parts by walking its tree depth first.
 */
#include "game/camera/DrawnBox.h"

#include "kelvor/scene/ISceneNode.h"

namespace {

void addDrawn(const kelvor::scene::ISceneNode& part, kelvor::core::aabbox3df& box, bool& found, int depth) {
    // Deeper than any model of the game nests its parts.
    constexpr int kDeepest = 32;
    // A hidden part takes its whole subtree with it.
    if (!part.isVisible() || depth > kDeepest) return;
    if (!part.getBoundingBox().isEmpty()) {
        // The first box replaces the starting value, which would otherwise stretch the result.
        if (found)
            box.addInternalBox(part.getTransformedBoundingBox());
        else
            box = part.getTransformedBoundingBox();
        found = true;
    }
    for (const kelvor::scene::ISceneNode* child : part.getChildren()) addDrawn(*child, box, found, depth + 1);
}

}  // namespace

bool DrawnBox(const kelvor::scene::ISceneNode& node, kelvor::core::aabbox3df& box) {
    bool found = false;
    kelvor::core::aabbox3df drawn;
    addDrawn(node, drawn, found, 0);
    if (found) box = drawn;
    return found;
}
