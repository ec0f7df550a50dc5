#pragma once

// StageDirector, the ladder of stages over the level.
void RegisterStageComponents();
