#pragma once

// The level's data asset, GameManager, PlayerDatabase, FeedbackManager, UIManager, Loader,
// MyController, FPSCounter.
void RegisterFlowComponents();
