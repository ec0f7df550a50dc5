/*
 * Binds the HUD's component classes to string names in the one shared component registry.
 */
#include "game/hud/HudRegistration.h"

#include "game/hud/CameraFraming.h"
#include "game/hud/GameOverSummary.h"
#include "game/hud/GameSettings.h"
#include "game/hud/Guide.h"
#include "game/hud/HitFeedback.h"
#include "game/hud/HudCounters.h"
#include "game/hud/PauseMenu.h"
#include "game/hud/Readability.h"
#include "game/hud/SoundCue.h"
#include "game/hud/StageHud.h"
#include "game/hud/TitleScreen.h"
#include "game/hud/WaveAlert.h"
#include "platform/core/Registry.h"

// Each string repeats its class name exactly, so renaming a class means deciding about its string
// as well. A new HUD component needs its header included above and an entry here. CueLimiter,
// declared beside SoundCue, has no entry because it is a SceneSystem made on first use, not a
// Component.
void RegisterHudComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<HudCounters>("HudCounters");
    r.Register<WaveAlert>("WaveAlert");
    r.Register<Guide>("Guide");
    r.Register<PauseMenu>("PauseMenu");
    r.Register<GameSettings>("GameSettings");
    r.Register<GameOverSummary>("GameOverSummary");
    r.Register<SoundCue>("SoundCue");
    // Readability.h declares several of the components below, so they have no headers of their
    // own.
    r.Register<CanopyFade>("CanopyFade");
    r.Register<PopupSpread>("PopupSpread");
    r.Register<ScreenFit>("ScreenFit");
    r.Register<ViewFit>("ViewFit");
    r.Register<OpeningView>("OpeningView");
    r.Register<FollowAhead>("FollowAhead");
    r.Register<CameraFraming>("CameraFraming");
    r.Register<HitFeedback>("HitFeedback");
    r.Register<UnderCards>("UnderCards");
    r.Register<LabelFloor>("LabelFloor");
    r.Register<OrientationAnchor>("OrientationAnchor");
    r.Register<StageHud>("StageHud");
    r.Register<TitleScreen>("TitleScreen");
}
