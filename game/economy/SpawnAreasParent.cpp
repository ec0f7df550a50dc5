/*
 * Hands each SpawnArea child its child index as pad type; children without one still use up an
 * index, so reordering changes what pads make.
 */
#include "game/economy/SpawnAreasParent.h"

#include "game/common/Instance.h"
#include "game/economy/SpawnArea.h"
#include "platform/core/Object.h"

void SpawnAreasParent::OnCreate() { ClaimInstance(Instance, *this); }

void SpawnAreasParent::OnFirstFrame() {
    Transform& t = transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        if (auto* pad = t.child(i).object().Get<SpawnArea>()) pad->StartMe(static_cast<int>(i));
}
