/*
 * Checks how GUI elements place, clip, find, own and store themselves, using bare elements built
 * without an environment. Small cases with numbers worked by hand come first; then random trees
 * are resized and compared with a model kept in the test, which derives each rectangle from that
 * of its parent. Every tree hangs from a root held by a counted pointer, and a raw child pointer
 * is usable only while its parent or another counted pointer holds the child. A new position on
 * the root flows down to its descendants, so the tests resize the root and read the children.
 */
#include "GuiFixture.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace kelvor;
using namespace kelvor::gui;
using core::recti;

namespace {

/// A bare element, for trees that need no widget.
struct Plain final : IGUIElement {
    Plain(IGUIElement* parent, std::int32_t id, const recti& r) : IGUIElement(EGUIET_ELEMENT, nullptr, parent, id, r) {}
};

// The counted pointer takes over the reference the new element starts with, so the tree goes when
// the pointer leaves scope.
boost::intrusive_ptr<Plain> makeRoot(const recti& r) {
    return adopt(new Plain(nullptr, 0, r));
}

// The constructor links the element to its parent, which then holds its own reference. Dropping
// the creation reference leaves the parent as sole owner, so the returned pointer is borrowed and
// callers must not drop it again.
Plain* addPlain(IGUIElement* parent, std::int32_t id, const recti& r) {
    auto* element = new Plain(parent, id, r);
    element->drop();
    return element;
}

// The model: where an edge goes when the parent's size changes from `before` to `after`.
std::int32_t followEdge(std::int32_t edge, EGUI_ALIGNMENT alignment, std::int32_t before, std::int32_t after,
                        float scale) {
    // Integer division rounds towards zero, so a centred edge moves by 3 for a growth of 7 and by
    // -2 for a growth of -5. A scaled edge ignores its present position and is the new size times
    // its stored fraction: an edge at 60 of 100 has the fraction 0.6 and lands on 120 in a parent
    // 200 wide.
    switch (alignment) {
    case EGUIA_LOWERRIGHT: return edge + (after - before);
    case EGUIA_CENTER: return edge + (after - before) / 2;
    case EGUIA_SCALE: return static_cast<std::int32_t>(static_cast<float>(after) * scale);
    default: return edge;
    }
}

// Each coordinate is clamped on its own, so a rectangle wholly outside the bounds collapses to
// zero width or height on the nearest edge and never turns inside out. An x range of -30 to -10
// within 10 to 50 becomes 10 to 10.
recti intersectClamped(recti r, const recti& bounds) {
    const auto clamp = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return std::min(std::max(v, lo), hi); };
    r = {clamp(r.x0, bounds.x0, bounds.x1), clamp(r.y0, bounds.y0, bounds.y1), clamp(r.x1, bounds.x0, bounds.x1),
         clamp(r.y1, bounds.y0, bounds.y1)};
    return r;
}

}  // namespace

TEST(GuiElement, EdgesFollowTheParentByTheirAlignment) {
    struct Case {
        EGUI_ALIGNMENT alignment;
        std::int32_t growth;
        std::int32_t expectedRight;  // of a child whose right edge starts at 60 in a parent 100 wide
    };
    const Case cases[] = {{EGUIA_UPPERLEFT, 7, 60},
                          {EGUIA_LOWERRIGHT, 7, 67},
                          {EGUIA_CENTER, 7, 63},
                          {EGUIA_CENTER, -5, 58},
                          {EGUIA_SCALE, 100, 120}};
    for (const Case& c : cases) {
        const auto root = makeRoot({0, 0, 100, 100});
        Plain* child = addPlain(root.get(), 1, {10, 10, 60, 60});
        child->setAlignment(EGUIA_UPPERLEFT, c.alignment, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
        // Resizing the root is what moves the child. Only the width changes and only the right
        // edge has a varying alignment, so x1 alone shows the rule under test.
        root->setRelativePosition({0, 0, 100 + c.growth, 100});
        EXPECT_EQ(child->getRelativePosition().x1, c.expectedRight) << c.alignment << " by " << c.growth;
    }
}

TEST(GuiElement, SizeLimitsApplyAndAnInvertedRectangleIsRepaired) {
    const auto root = makeRoot({0, 0, 200, 200});
    Plain* child = addPlain(root.get(), 1, {50, 50, 60, 60});
    // A zero in the maximum size means no limit on that axis: the width of 10 is cut to 5, while
    // the height of 10 stays.
    child->setMaxSize({5, 0});
    child->setRelativePosition({50, 50, 60, 60});
    EXPECT_EQ(child->getRelativePosition(), (recti{50, 50, 55, 60}));
    child->setRelativePosition({50, 50, 40, 60});  // narrower than the minimum of one pixel
    EXPECT_EQ(child->getRelativePosition(), (recti{50, 50, 51, 60}));
    child->setMinSize({1, 1});
    child->setMaxSize({0, 0});
    // Both axes are inverted here. The minimum size is applied first, from the left edge, so x1
    // becomes 80 + 1 = 81; swapping the edges first would have given a width of 10.
    child->setRelativePosition({80, 90, 70, 60});
    EXPECT_EQ(child->getRelativePosition().getWidth(), 1);
    EXPECT_TRUE(child->getRelativePosition().isValid());
}

TEST(GuiElement, AChildOutsideItsParentClipsToAnEmptyRectangleOnTheParentsEdge) {
    const auto root = makeRoot({0, 0, 100, 100});
    Plain* parent = addPlain(root.get(), 1, {10, 10, 50, 50});
    // In absolute terms this child spans x from -30 to -10 and y from 10 to 20, wholly to the left
    // of its parent, whose left edge is at 10.
    Plain* left = addPlain(parent, 2, {-40, 0, -20, 10});
    left->updateAbsolutePosition();
    EXPECT_EQ(left->getAbsoluteClippingRect(), (recti{10, 10, 10, 20}));
    // Point tests include both edges, so even a rectangle of zero width contains the points on its
    // line.
    EXPECT_TRUE(left->isPointInside({10, 15}));
    Plain* free = addPlain(parent, 3, {-40, 0, -20, 10});
    free->setNotClipped(true);
    free->updateAbsolutePosition();
    EXPECT_EQ(free->getAbsoluteClippingRect(), (recti{0, 10, 0, 20}));  // the root still clips it
}

// Random trees, resized at random: rectangles, clipping and hit tests against a model that walks the whole tree.
TEST(GuiElement, RandomTreesUnderResizingMatchAModel) {
    // The fixed seed repeats the same trees on each run with the same library, so the round and
    // node in a failure message can be found again.
    std::mt19937 random(21);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 40; ++round) {
        const auto root = makeRoot({0, 0, 200, 150});
        // What the model needs to know of an element. The arrays `align` and `scale` both run
        // left, right, top, bottom, which differs from the x0, y0, x1, y1 order of a rectangle.
        struct Node {
            Plain* element;
            int parent;
            recti desired;
            std::array<EGUI_ALIGNMENT, 4> align;
            std::array<float, 4> scale;
            recti relativeBefore;
        };
        std::vector<Node> nodes;
        for (int i = 0; i < 14; ++i) {
            // A parent is the root (-1) or an earlier node, so parents always precede their
            // children in `nodes`. The model below can therefore finish in a single forward pass.
            const int parentIndex = nodes.empty() ? -1 : pick(-1, static_cast<int>(nodes.size()) - 1);
            IGUIElement* parent = parentIndex < 0 ? root.get() : nodes[static_cast<std::size_t>(parentIndex)].element;
            const int x = pick(-20, 120), y = pick(-20, 100);
            // Width and height are at least 1, so the rectangle starts out valid. Its origin may
            // be negative or beyond the parent, which brings clipped and fully hidden children
            // into the trees.
            const recti r{x, y, x + pick(1, 90), y + pick(1, 70)};
            Plain* element = addPlain(parent, i + 1, r);
            std::array<EGUI_ALIGNMENT, 4> align{};
            for (auto& a : align) a = static_cast<EGUI_ALIGNMENT>(pick(0, 3));
            element->setAlignment(align[0], align[1], align[2], align[3]);
            element->setRelativePosition(r);
            element->setVisible(pick(0, 5) != 0);
            // The fractions are taken from the parent's size at this moment, before the root is
            // resized. Elements are at least one pixel in each direction, so the divisions below
            // never meet a zero.
            const recti& p = parent->getAbsolutePosition();
            const auto w = static_cast<float>(p.getWidth()), h = static_cast<float>(p.getHeight());
            nodes.push_back({element,
                             parentIndex,
                             r,
                             align,
                             {static_cast<float>(r.x0) / w, static_cast<float>(r.x1) / w, static_cast<float>(r.y0) / h,
                              static_cast<float>(r.y1) / h},
                             {}});
        }
        // Scale edges already moved once, when they were placed: the model starts from where they are.
        for (Node& n : nodes) {
            n.desired = n.element->getDesiredRect();
            // The old rectangle must be saved before the root changes, since the resize overwrites
            // it and the model needs each parent's old size to work out the growth.
            n.relativeBefore = n.element->getRelativePosition();
        }
        const recti before = root->getAbsolutePosition();
        const recti after{0, 0, pick(40, 400), pick(40, 300)};
        root->setRelativePosition(after);

        // Model, parents first (every parent index is lower than its child's).
        std::vector<recti> absolute(nodes.size()), clip(nodes.size());
        std::vector<bool> shown(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Node& n = nodes[i];
            const bool topLevel = n.parent < 0;
            const recti parentAbsolute = topLevel ? after : absolute[static_cast<std::size_t>(n.parent)];
            const recti parentClip = topLevel ? after : clip[static_cast<std::size_t>(n.parent)];
            // Growth is measured between the parent's old and new relative rectangles. The new one
            // is read from the element itself, but it was already compared with the model in an
            // earlier pass of this loop, so an error shows first at the node where it arises.
            const recti oldParent = topLevel ? before : nodes[static_cast<std::size_t>(n.parent)].relativeBefore;
            const recti newParent =
                topLevel ? after : nodes[static_cast<std::size_t>(n.parent)].element->getRelativePosition();
            // The alignment indices go 0, 2, 1, 3 because the rectangle lists left, top, right,
            // bottom.
            recti r{followEdge(n.desired.x0, n.align[0], oldParent.getWidth(), newParent.getWidth(), n.scale[0]),
                    followEdge(n.desired.y0, n.align[2], oldParent.getHeight(), newParent.getHeight(), n.scale[2]),
                    followEdge(n.desired.x1, n.align[1], oldParent.getWidth(), newParent.getWidth(), n.scale[1]),
                    followEdge(n.desired.y1, n.align[3], oldParent.getHeight(), newParent.getHeight(), n.scale[3])};
            // The minimum of one pixel comes before the repair, in the order the element uses. A
            // rectangle from 30 to 20 becomes 30 to 31, and the repair then has nothing left to
            // swap.
            if (r.getWidth() < 1) r.x1 = r.x0 + 1;
            if (r.getHeight() < 1) r.y1 = r.y0 + 1;
            r.repair();
            EXPECT_EQ(n.element->getRelativePosition(), r) << "round " << round << " node " << i;
            absolute[i] = r + parentAbsolute.upperLeft();
            clip[i] = intersectClamped(absolute[i], parentClip);
            EXPECT_EQ(n.element->getAbsoluteClippingRect(), clip[i]) << "round " << round << " node " << i;
            // Hiding an element hides all its descendants, so visibility is carried down from the
            // parent.
            shown[i] = n.element->isVisible() && (topLevel || shown[static_cast<std::size_t>(n.parent)]);
        }
        // Hit tests: the element drawn last under the point; drawing runs parents first, children in order.
        std::vector<std::size_t> drawOrder;
        // Depth first, with siblings in index order, which is the order they were added in.
        // `std::function` lets the lambda call itself.
        const std::function<void(int)> walk = [&](int parent) {
            for (std::size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i].parent == parent) {
                    drawOrder.push_back(i);
                    walk(static_cast<int>(i));
                }
        };
        walk(-1);
        for (int probe = 0; probe < 60; ++probe) {
            // Probes reach 5 pixels past each side of the root, so points that hit nothing are
            // tried as well.
            const core::position2di point{pick(-5, after.x1 + 5), pick(-5, after.y1 + 5)};
            IGUIElement* expected = root->isPointInside(point) ? root.get() : nullptr;
            // Later elements are drawn over earlier ones, so each match replaces the one before
            // and the last match stands. Both edges count as inside, as in the element's own point
            // test.
            for (std::size_t i : drawOrder) {
                const recti& c = clip[i];
                if (shown[i] && point.x >= c.x0 && point.x <= c.x1 && point.y >= c.y0 && point.y <= c.y1)
                    expected = nodes[i].element;
            }
            EXPECT_EQ(root->getElementFromPoint(point), expected) << "round " << round;
        }
    }
}

TEST(GuiElement, ChildrenAreOwnedByTheirParentAndStrangersAreLeftAlone) {
    const auto root = makeRoot({0, 0, 100, 100});
    Plain* a = addPlain(root.get(), 1, {0, 0, 10, 10});
    Plain* b = addPlain(root.get(), 2, {0, 0, 10, 10});
    const auto stranger = makeRoot({0, 0, 5, 5});
    EXPECT_FALSE(root->bringToFront(stranger.get()));
    // Removing an element that is not a child must change nothing, neither the list nor the
    // stranger.
    root->removeChild(stranger.get());
    EXPECT_EQ(root->getChildren().size(), 2u);
    // The front is the end of the child list. `a` and `b` cover the same area, so the hit test at
    // (5, 5) shows which of them is on top.
    EXPECT_TRUE(root->bringToFront(a));
    EXPECT_EQ(root->getChildren().back(), a);
    EXPECT_EQ(root->getElementFromPoint({5, 5}), a);
    // Without this second reference `remove` would destroy `b`, and the checks after it would read
    // freed memory. Afterwards the count is 1: the parent's reference is gone and only this one is
    // left.
    const boost::intrusive_ptr<Plain> kept(b);
    b->remove();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getReferenceCount(), 1);
    EXPECT_EQ(root->getElementFromId(2), nullptr);
}

TEST(GuiElement, AttributesComeBackWithNonLatinTextAndRaiseAZeroMinimumSize) {
    guitest::NullGui g;
    const auto root = makeRoot({0, 0, 300, 300});
    Plain* element = addPlain(root.get(), 7, {1, 2, 30, 40});
    element->setName("name \xe2\x9c\x93");
    // The last character lies beyond 16 bits, so it takes two units where `wchar_t` is 16 bits
    // wide.
    element->setText(L"\u65e5\u672c\u8a9e \u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439 \U0001F600");
    element->setAlignment(EGUIA_LOWERRIGHT, EGUIA_SCALE, EGUIA_CENTER, EGUIA_UPPERLEFT);
    element->setTabStop(true);
    element->setTabOrder(5);
    const auto attributes = g.device.fileSystem().createEmptyAttributes(nullptr);
    element->serializeAttributes(attributes.get());
    // The stored minimum is overwritten with zero to show that reading raises it to one pixel in
    // each direction.
    attributes->setAttribute("MinSize", core::position2di{0, 0});

    // The copy starts with another id and an empty rectangle, so the values compared below can
    // only come from the attributes.
    Plain* copy = addPlain(root.get(), 0, {});
    copy->deserializeAttributes(attributes.get());
    EXPECT_EQ(copy->getID(), 7);
    EXPECT_STREQ(copy->getName(), element->getName());
    EXPECT_EQ(std::wstring(copy->getText()), std::wstring(element->getText()));
    EXPECT_EQ(copy->getAlignRight(), EGUIA_SCALE);
    EXPECT_EQ(copy->getAlignTop(), EGUIA_CENTER);
    EXPECT_EQ(copy->getTabOrder(), 5);
    EXPECT_EQ(copy->getDesiredRect(), (recti{1, 2, 30, 40}));
    EXPECT_EQ(copy->getMinSize(), (core::dimension2di{1, 1}));

    // An alignment that names no literal leaves the edge as it was.
    attributes->setAttribute("LeftAlign", "sideways", GUIAlignmentNames);
    copy->deserializeAttributes(attributes.get());
    EXPECT_EQ(copy->getAlignLeft(), EGUIA_LOWERRIGHT);
}
