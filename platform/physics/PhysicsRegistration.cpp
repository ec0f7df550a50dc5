/*
 * Ties each physics component type to a string name in the registry that
 * ComponentRegistry::Instance() returns, one Register call for a type, with the name matching the
 * type's own.
 */
#include "platform/physics/PhysicsRegistration.h"

#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/internal/PhysicsSettings.h"

void RegisterPhysicsComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<PhysicsBody>("PhysicsBody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
    r.Register<PhysicsSettings>("PhysicsSettings");
}
