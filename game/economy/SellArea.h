#pragma once
#include "platform/core/Component.h"

class Image;

// The place where carried pieces are sold; every delivery restarts a short fill cycle, shown as
// the fill amount of `fillImage`.
class SellArea final : public Component {
public:
    static inline Ref<SellArea> Instance;

    Ref<Image> fillImage;

    // Restarts the fill cycle from 0.
    void FillAnim();

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFrame() override;
    void ShowFill();

    float currentFill = 0;
    bool CanFill = false;
};
