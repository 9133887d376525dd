/*
 * Puts the classic and KNPS models together into complete particle systems, each drawn either as
 * billboards or as mesh copies. The two public factories pick a render-data template, and the
 * helpers pass it with eight behaviour models to PSManager::createParticleSystem. The result is a
 * new object that the caller has to init(); emitter parameters belong before that call, because
 * the emitter builds its domain there.
 */
#include "kelvor/ps/ClassicModels.h"
#include "kelvor/ps/KNPSModels.h"
#include "kelvor/ps/PForce.h"
#include "kelvor/ps/PRenderDataBillboardModel.h"
#include "kelvor/ps/PSBillboardColorBaker.h"
#include "kelvor/ps/PSBillboardNormalBaker.h"
#include "kelvor/ps/PSBillboardPositionBaker.h"
#include "kelvor/ps/PSBillboardTexCoordsBaker.h"
#include "kelvor/ps/PSGenericNormalBaker.h"
#include "kelvor/ps/PSGenericPositionBaker.h"
#include "kelvor/ps/PSGenericTexCoordsBaker.h"
#include "kelvor/ps/PSNullColorBaker.h"
#include "kelvor/ps/PSNullShaderParametersBaker.h"

namespace kelvor::ps {

namespace {

template <class P>
using BillboardData =
    PRenderDataBillboardModel<P, PSNullShaderParametersBaker, PSBillboardColorBaker<P>, PSBillboardNormalBaker<P>,
                              PSBillboardPositionBaker<P>, PSBillboardTexCoordsBaker<P>>;
// Differs from the billboards in its bakers: the generic ones handle normals, positions and
// texture coordinates, and colour goes to the null baker.
template <class P>
using MeshData = PRenderDataBillboardModel<P, PSNullShaderParametersBaker, PSNullColorBaker<P>, PSGenericNormalBaker<P>,
                                           PSGenericPositionBaker<P>, PSGenericTexCoordsBaker<P>>;

template <template <class> class RenderData>
IParticleSystem<SParticle>* cloud() {
    // The list must hold exactly nine models. Its order sets the order of construction, not of the
    // update steps, which Mixin calls by name.
    return PSManager::createParticleSystem<SParticle, PGenerationModel, PSizeModel, PColorModel,
                                           PEmitterModel<SParticle>, PMotionModel, PForcesModel<SParticle>, PSpinModel,
                                           PLifeModel, RenderData<SParticle>>();
}
template <template <class> class RenderData>
IParticleSystem<KNPSParticle>* knps() {
    // The emitter and the forces are the same templates as in the classic system, instantiated for
    // KNPSParticle.
    return PSManager::createParticleSystem<KNPSParticle, KNPSGenerationModel, KNPSSizeModel, KNPSColorModel,
                                           PEmitterModel<KNPSParticle>, KNPSMotionModel, PForcesModel<KNPSParticle>,
                                           KNPSSpinModel, KNPSLifeModel, RenderData<KNPSParticle>>();
}

}  // namespace

IParticleSystem<SParticle>* PSManager::createPCloudSystem(bool billboard) {
    return billboard ? cloud<BillboardData>() : cloud<MeshData>();
}
IParticleSystem<KNPSParticle>* PSManager::createKNPSSystem(bool billboard) {
    return billboard ? knps<BillboardData>() : knps<MeshData>();
}

}  // namespace kelvor::ps
