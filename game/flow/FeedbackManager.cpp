/*
 * Publishes the feedback hub through its static Instance on creation.
 */
#include "game/flow/FeedbackManager.h"

#include "game/Instance.h"
#include "platform/core/Object.h"

void FeedbackManager::OnCreate() { ClaimInstance(Instance, *this); }
