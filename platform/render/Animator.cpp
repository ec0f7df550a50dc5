#include "platform/render/Animator.h"

#include "platform/core/Registry.h"

void RegisterAnimatorComponent() { ComponentRegistry::Instance().Register<Animator>("Animator"); }
