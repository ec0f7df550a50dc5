#pragma once
#include "kit/View-Failure/Scripts/UI/FailureView.h"
#include "kit/View-Failure/Scripts/UI/SuccessView.h"
#include "kit/View-MainMenu/Scripts/UI/MainMenuView.h"
#include "kit/View-MainMenu/Scripts/UI/ProgressionView.h"
#include "kit/View-Percent/Scripts/UI/PercentBarView.h"
#include "kit/View-Percent/Scripts/UI/PercentCircleView.h"
#include "kit/View-VirtualKeyboard/Scripts/UI/VirtualKeyboardView.h"
#include "tests/platform/ui/UiTestScene.h"

// An overlay canvas with one panel per view: each panel carries its canvas group and the view.
class ViewsScene : public UiTestScene {
public:
    template <class V>
    V& AddView(const std::string& name) {
        RectTransform& panel = Element(name, nullptr, {400, 300});
        CanvasGroup& group = panel.object().Add<CanvasGroup>();
        V& view = panel.object().Add<V>();
        view.m_Group = &group;
        view.Init();  // the creation hook ran before the group was set
        return view;
    }
    Text& Label(const std::string& name, Transform& parent) { return Element(name, &parent).object().Add<Text>(); }
    Image& Picture(const std::string& name, Transform& parent) { return Element(name, &parent).object().Add<Image>(); }
};
