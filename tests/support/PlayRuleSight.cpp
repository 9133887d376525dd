#include "support/PlayRuleSight.h"

#include <cstring>
#include "game/camera/CBoundCamera.h"
#include "game/data/ApplicationServices.h"
#include "game/data/GameState.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "game/physics/CPhysicalWorld.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "platform/Numbers.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/text/text.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

namespace support::rules {

GameFlow* flowOf() {
    return GameState::HasInstance() && Application::running() ? &GameFlow::instance() : nullptr;
}

bool inAHudPopup(std::string_view path) {
    for (const HudPopup& popup : kHudPopups)
        if (path.starts_with(popup.clip) && path.size() > std::strlen(popup.clip) &&
            path[std::strlen(popup.clip)] == '.')
            return true;
    return false;
}

MenuMgr* menusOf() {
    return Application::running() ? Application::running()->getMenuMgr() : nullptr;
}

kelvor::scene::ICameraSceneNode* sceneCamera() {
    kelvor::scene::CSceneManager* scene = Application::running() ? Application::running()->getSceneMgr() : nullptr;
    return scene ? scene->getActiveCamera() : nullptr;
}

/// Where a field's letters stray out of its box. The letters of a line stand on its baseline: the capitals and most
/// small letters reach up seven tenths of the text's size, the descenders down a fifth, as the game's faces draw them.
/// A field lays its text out in lines of its width and, when it holds one line alone, sets the lines it has about its
/// middle: a text too long for a field one line high leaves it at the top.
std::string straysOf(const qbswf::edit_text_character& field) {
    constexpr float kTwipsPerPixel = 20;
    constexpr float kAscent = 0.7f;
    constexpr float kDescent = 0.2f;
    /// What the smoothing of the letters' edges may take past the box.
    constexpr float kSlack = 2 * kTwipsPerPixel;
    const qbswf::rect& box = field.get_definition()->bounds;
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    float penX = 0;
    for (const qbswf::text_glyph_record& record : field.get_records()) {
        if (record.has_x_offset) penX = record.x_offset;
        float width = 0;
        bool letters = false;
        for (const qbswf::placed_glyph& glyph : record.glyphs) {
            // A blank draws nothing: a line may end in one.
            if (record.look_of(glyph).code != U' ') {
                if (!letters) left = std::min(left, penX + width);
                letters = true;
                right = std::max(right, penX + width + glyph.advance);
            }
            width += glyph.advance;
        }
        penX += width;
        if (!letters) continue;
        top = std::min(top, record.y_offset - kAscent * record.text_height);
        bottom = std::max(bottom, record.y_offset + kDescent * record.text_height);
    }
    if (left > right) return "";
    std::string strays;
    const auto side = [&](const char* name, float by) {
        if (by > kSlack)
            strays += std::string(strays.empty() ? "" : ", ") + name + " by " +
                      std::to_string(static_cast<int>(by / kTwipsPerPixel));
    };
    side("the left", box.x_min - left);
    side("the right", right - box.x_max);
    side("the top", box.y_min - top);
    side("the bottom", bottom - box.y_max);
    return strays;
}

std::string straysWith(const qbswf::edit_text_character& field, const std::string& text) {
    // A field of the same definition, in no clip, laid out with the text as the field lays its own out.
    const qbswf::smart_ptr<qbswf::edit_text_character> trial =
        new qbswf::edit_text_character(field.get_player(), nullptr, field.get_definition(), -1);
    trial->set_text(qbswf::qb_string(text.c_str()), false);
    return straysOf(*trial);
}

namespace {

void textsIn(qbswf::character& clip, int screen, const std::string& path, int depth, std::vector<DrawnText>& out) {
    // Deeper than any movie of the game nests its clips.
    constexpr int kDeepest = 32;
    if (!clip.get_visible() || depth > kDeepest) return;
    if (clip.is(qbswf::edit_text_character::CLASS_ID)) {
        auto& field = static_cast<qbswf::edit_text_character&>(clip);
        const std::string words = field.get_text().c_str();
        if (words.empty() || field.get_letter_bounds().is_empty()) return;
        DrawnText drawn{screen, path, words, {}};
        float lineY = 0;
        for (const qbswf::text_glyph_record& record : field.get_records()) {
            if (drawn.lines.empty() || record.y_offset != lineY) drawn.lines.emplace_back();
            lineY = record.y_offset;
            for (const qbswf::placed_glyph& glyph : record.glyphs)
                drawn.lines.back() += static_cast<char32_t>(record.look_of(glyph).code);
        }
        drawn.field = &field;
        out.push_back(std::move(drawn));
        return;
    }
    if (!clip.is(qbswf::sprite_instance::CLASS_ID)) return;
    qbswf::display_list& children = static_cast<qbswf::sprite_instance&>(clip).get_display_list();
    for (int i = 0; i < children.size(); ++i) {
        qbswf::character* child = children.get_character(i);
        if (!child) continue;
        const std::string name = child->get_name().c_str();
        textsIn(*child, screen, name.empty() ? path : (path.empty() ? name : path + "." + name), depth + 1, out);
    }
}

}  // namespace

std::vector<DrawnText> drawnTexts(const std::vector<int>& screens) {
    std::vector<DrawnText> out;
    MenuMgr* menus = menusOf();
    if (!menus) return out;
    for (const int screen : screens) {
        IMenuBase* menu = menus->getScreen(screen);
        qbswf::root* root = menu && menus->isEnabled(screen) ? menu->GetRoot() : nullptr;
        if (qbswf::character* movie = root ? root->get_root_movie() : nullptr) textsIn(*movie, screen, "", 0, out);
    }
    return out;
}

std::string text(const vector3df& v) {
    return platform::format("(%.0f, %.0f, %.0f)", static_cast<double>(v.x), static_cast<double>(v.y),
                            static_cast<double>(v.z));
}

std::string levelName() {
    GameFlow* game = flowOf();
    return game ? game->level().name : "";
}

/// The leader walking the field through the follow camera: the rules of the field hold then.
CPlayer* fieldLeader() {
    GameFlow* game = flowOf();
    if (!game || game->getState() != GAME_FIELD_SCENE || !game->level().ready || !game->physics() ||
        !game->physics()->HasGeometry())
        return nullptr;
    if (!game->cameraSet().follow || game->cameras().current != game->cameraSet().follow.get()) return nullptr;
    return game->getLeader();
}

/// The body's centre, where the camera looks.
vector3df centreOf(const CPlayer& leader) {
    return leader.CPhysicsObject::m_position;
}

bool rayHits(const vector3df& from, const vector3df& to, vector3df& hit) {
    GameFlow* game = flowOf();
    vector3df direction = to - from;
    const float length = direction.getLength();
    if (!game || !game->physics() || length <= 0) return false;
    direction /= length;
    return game->physics()->GetRayCollisionResult(from, direction, hit, length) != 0;
}

const ShownElement* shownAt(const RuleSight& sight, int screen, const std::string& path) {
    for (const ShownElement& element : sight.shown())
        if (element.screen == screen && element.path == path) return &element;
    return nullptr;
}

const ShownElement* buttonAt(const std::vector<ShownElement>& shown, int x, int y) {
    const ShownElement* found = nullptr;
    for (const ShownElement& element : shown)
        if (element.button && element.holds(x, y)) found = &element;
    return found;
}

}  // namespace support::rules

namespace support {

bool RuleSight::viewHidden() const {
    GameFlow* game = rules::flowOf();
    return (game && !game->display().scene3D) || !grounded().empty();
}

}  // namespace support
