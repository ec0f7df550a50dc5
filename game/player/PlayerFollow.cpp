/*
 * Moves its object to the character's x and z each frame and, unless it is a shield, turns it
 * along the line from the main camera.
 */
#include "game/player/PlayerFollow.h"

#include "game/player/Player.h"
#include "platform/render/Camera.h"

void PlayerFollow::Fields(FieldVisitor& f) {
    BD_FIELDS(f, IsShield, mainCam, offset);
}

void PlayerFollow::OnFirstFrame() { mainCam = Camera::Main(scene()); }

void PlayerFollow::OnFrame() {
    Player* player = Player::Instance.get();
    if (!player) return;
    Transform& t = transform();
    const Vec3 at = player->transform().position();
    // Its own height is kept, so the character's vertical movement does not carry over.
    t.SetPosition(Vec3(at.x, t.position().y, at.z));
    if (IsShield) return;
    if (Camera* cam = mainCam.get()) t.SetRotation(math::LookRotation(t.position() - cam->transform().position()));
}
