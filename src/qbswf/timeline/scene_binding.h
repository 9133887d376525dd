#pragma once

namespace qbswf {

class character;

/// What a character needs of the scene node that shows it on a mesh, where the mouse is a ray through the 3D scene.
class scene_binding {
public:
    /// Where the ray meets the movie, in twips of the character's parent.
    virtual void get_local_mouse(character* shown, float* x, float* y) = 0;
    /// The same in movie pixels.
    virtual void get_world_mouse(int* x, int* y) = 0;
    /// The character is no longer to be shown, and may be about to die.
    virtual void remove_character(character* shown) = 0;

protected:
    ~scene_binding() = default;
};

}  // namespace qbswf
