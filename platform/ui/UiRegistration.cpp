/*
 * Enters the interface component types in the shared component registry. The strings are
 * independent of the C++ class names, so renaming a class leaves its registered name unchanged.
 */
#include "platform/ui/UiRegistration.h"

#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void RegisterUiComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<CanvasGroup>("CanvasGroup");
    r.Register<Button>("Button");
}
