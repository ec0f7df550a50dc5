/*
 * Claims the shared Instance reference for this component when it is created.
 */
#include "game/flow/FeedbackManager.h"

#include "game/common/Instance.h"
#include "platform/core/Object.h"

void FeedbackManager::OnCreate() { ClaimInstance(Instance, *this); }
