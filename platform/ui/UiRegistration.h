#pragma once

// Registers the on-screen interface components (Canvas, RectTransform, Image, Text,
// CanvasGroup, Button) with the component registry.
void RegisterUiComponents();
