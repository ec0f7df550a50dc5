/*
 * Connects the view kit's component types to the strings that scene files use for them. Renaming a
 * C++ class leaves its string alone, whereas changing a string breaks the scenes that hold it.
 * SingletonMB also reads these names back for its duplicate warning, and falls back to the typeid
 * name for a type not entered here.
 */
#include "kit/KitRegistration.h"

#include "kit/View-Failure/Demo/Scripts/DemoViewFailure.h"
#include "kit/View-Failure/Scripts/UI/FailureView.h"
#include "kit/View-Failure/Scripts/UI/SuccessView.h"
#include "kit/View-MainMenu/Scripts/UI/MainMenuView.h"
#include "kit/View-MainMenu/Scripts/UI/ProgressionView.h"
#include "kit/View-Percent/Demo/Scripts/PercentView_Launcher.h"
#include "kit/View-Percent/Demo/Scripts/PercentView_Player.h"
#include "kit/View-Percent/Scripts/UI/PercentBarView.h"
#include "kit/View-Percent/Scripts/UI/PercentCircleView.h"
#include "kit/View-VirtualKeyboard/Demo/Scripts/Demo_VirtualKeyboard.h"
#include "kit/View-VirtualKeyboard/Scripts/UI/VirtualKeyboardView.h"
#include "kit/Visual/UI/Button/ButtonHub.h"
#include "kit/Visual/UI/Demo_Player_VisualJoystick.h"
#include "kit/Visual/UI/VisualJoystick.h"
#include "platform/core/Registry.h"

void RegisterKitComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    // The string leaves out the namespaces, so it must be unique across everything registered, not
    // just within Zephyr::Visual::UI::Button.
    r.Register<Zephyr::Visual::UI::Button::ButtonHub>("ButtonHub");
    r.Register<FailureView>("FailureView");
    r.Register<SuccessView>("SuccessView");
    r.Register<MainMenuView>("MainMenuView");
    r.Register<ProgressionView>("ProgressionView");
    r.Register<VirtualKeyboardView>("VirtualKeyboardView");
    r.Register<PercentBarView>("PercentBarView");
    r.Register<PercentCircleView>("PercentCircleView");
    r.Register<DemoViewFailure>("DemoViewFailure");
    r.Register<Demo_VirtualKeyboard>("Demo_VirtualKeyboard");
    r.Register<PercentView_Launcher>("PercentView_Launcher");
    r.Register<PercentView_Player>("PercentView_Player");
    r.Register<Zephyr::Visual::UI::VisualJoystick>("VisualJoystick");
    r.Register<Demo_Player_VisualJoystick>("Demo_Player_VisualJoystick");
}
