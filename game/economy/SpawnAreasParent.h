#pragma once
#include "platform/core/Component.h"

// The parent of the spawn pads: numbers them by child order on its first frame.
class SpawnAreasParent final : public Component {
public:
    static inline Ref<SpawnAreasParent> Instance;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
};
