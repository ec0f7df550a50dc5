#pragma once

// Registers the view kit's components under the names scene files use.
void RegisterKitComponents();
