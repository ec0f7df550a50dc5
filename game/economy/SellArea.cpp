/*
 * Runs the fill cycle shown after a sale: FillAnim starts it from 0, and OnFrame advances it until
 * it is full, then clears it.
 */
#include "game/economy/SellArea.h"

#include "game/common/Instance.h"
#include "game/flow/GameManager.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void SellArea::Fields(FieldVisitor& f) {
    BD_FIELDS(f, fillImage, currentFill, CanFill);
}

void SellArea::OnCreate() { ClaimInstance(Instance, *this); }

void SellArea::FillAnim() {
    currentFill = 0;
    CanFill = true;
    ShowFill();
}

void SellArea::OnFrame() {
    if (!CanFill) return;
    // The full image stays for one frame, as the reset comes on the frame after 1 is reached. A
    // speed of 2 fills in half a second.
    if (currentFill >= 1) {
        currentFill = 0;
        CanFill = false;
    } else if (GameManager::Instance) {
        currentFill += time().frameTime() * GameManager::Instance->_sellAreaFillSpeed;
    }
    ShowFill();
}

void SellArea::ShowFill() {
    if (fillImage) fillImage->fillAmount = currentFill;
}
