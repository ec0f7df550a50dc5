/*
 * Fills the shared ComponentRegistry with the platform's component types: Transform directly, the
 * rest through each subsystem's own function. The geometry and render asset kinds are different:
 * their registration functions are handed to Assets under a kind name, not called here.
 */
#include "platform/core/Assets.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/navigation/NavigationRegistration.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/Animator.h"
#include "platform/render/RenderRegistration.h"
#include "platform/ui/UiRegistration.h"

void RegisterPlatformComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Transform>("Transform");
    RegisterPhysicsComponents();
    RegisterNavigationComponents();
    RegisterRenderComponents();
    RegisterAnimatorComponent();
    Assets::AddKindEverywhere("geometry", RegisterGeometryAssets);
    Assets::AddKindEverywhere("render", RegisterRenderAssets);
    RegisterUiComponents();
}
