#pragma once

#include "kelvor/res/Ptr.h"

namespace kelvor::collada {

struct SAnimation;
struct SAnimationClip;
struct SAnimationSegment;
struct SCamera;
struct SCollada;
struct SController;
struct SCoronas;
struct SEffect;
struct SEmitter;
struct SForce;
struct SGeometry;
struct SImage;
struct SInstance;
struct SInstanceCamera;
struct SInstanceController;
struct SInstanceCoronas;
struct SInstanceEmitter;
struct SInstanceForce;
struct SInstanceGeometry;
struct SInstanceKNPSEmitter;
struct SInstanceMaterial;
struct SInstanceModularSkin;
struct SKNPSEmitter;
struct SLight;
struct SMaterial;
struct SMorph;
struct SNode;
struct SSkin;
struct SVisualScene;

using SLibraryAnimationClips = res::vector<SAnimationClip>;

}  // namespace kelvor::collada
